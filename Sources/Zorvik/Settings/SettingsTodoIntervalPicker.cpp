#include "SettingsTodoIntervalPicker.h"

#include "L10n.h"
#include "SettingsPickerStyle.h"

namespace zorvik {

SettingsTodoIntervalPicker::SettingsTodoIntervalPicker(int selection, std::function<void(int)> onChange,
                                                             QWidget* parent)
    : QComboBox(parent), m_onChange(std::move(onChange)), m_entries { 6, 12, 24 }
{
    for (int hours : std::as_const(m_entries))
        addItem(L10n::format("%d hours", hours));
    const qsizetype index = m_entries.indexOf(selection);
    setCurrentIndex(index < 0 ? 1 : int(index));
    applySettingsPickerStyle(*this);
    setAccessibleName(L10n::tr("Update every"));
    setObjectName(QStringLiteral("todo-interval"));
    connect(this, &QComboBox::activated, this, &SettingsTodoIntervalPicker::changeSelection);
}

void SettingsTodoIntervalPicker::changeSelection(int index)
{
    if (index < 0 || index >= m_entries.size() || !m_onChange)
        return;
    m_onChange(m_entries.at(index));
}

} // namespace zorvik
