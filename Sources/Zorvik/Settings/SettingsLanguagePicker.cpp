#include "SettingsLanguagePicker.h"

#include "L10n.h"
#include "SettingsPickerStyle.h"

namespace zorvik {

SettingsLanguagePicker::SettingsLanguagePicker(LanguagePreference selection,
                                               std::function<void(LanguagePreference)> onChange, QWidget* parent)
    : QComboBox(parent), m_onChange(std::move(onChange)), m_entries(LanguagePreference::allCases())
{
    for (LanguagePreference language : std::as_const(m_entries)) {
        switch (language) {
        case LanguagePreference::system: addItem(L10n::tr("Follow system")); break;
        // The names of the languages are shown in themselves.
        case LanguagePreference::english: addItem(QStringLiteral("English")); break;
        case LanguagePreference::simplifiedChinese: addItem(QStringLiteral("简体中文")); break;
        }
    }
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i) == selection)
            index = i;
    }
    setCurrentIndex(index < 0 ? 0 : int(index));
    applySettingsPickerStyle(*this);
    setAccessibleName(L10n::tr("Language"));
    setObjectName(QStringLiteral("interface-language"));
    connect(this, &QComboBox::activated, this, &SettingsLanguagePicker::changeSelection);
}

void SettingsLanguagePicker::changeSelection(int index)
{
    if (index < 0 || index >= m_entries.size() || !m_onChange)
        return;
    m_onChange(m_entries.at(index));
}

} // namespace zorvik
