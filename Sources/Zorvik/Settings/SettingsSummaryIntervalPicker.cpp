#include "SettingsSummaryIntervalPicker.h"

#include "L10n.h"
#include "SettingsPickerStyle.h"

namespace zorvik {

SettingsSummaryIntervalPicker::SettingsSummaryIntervalPicker(int selection, std::function<void(int)> onChange,
                                                             QWidget* parent)
    : QComboBox(parent), m_onChange(std::move(onChange)), m_entries { 15, 30, 60, 120 }
{
    for (int minutes : std::as_const(m_entries))
        addItem(L10n::format("%d minutes", minutes));
    const qsizetype index = m_entries.indexOf(selection);
    setCurrentIndex(index < 0 ? 1 : int(index));
    applySettingsPickerStyle(*this);
    setAccessibleName(L10n::tr("Summarize every"));
    setObjectName(QStringLiteral("summary-interval"));
    connect(this, &QComboBox::activated, this, &SettingsSummaryIntervalPicker::changeSelection);
}

void SettingsSummaryIntervalPicker::changeSelection(int index)
{
    if (index < 0 || index >= m_entries.size() || !m_onChange)
        return;
    m_onChange(m_entries.at(index));
}

} // namespace zorvik
