#include "LanguagePreference.h"

namespace zorvik {

QString LanguagePreference::rawValue() const
{
    switch (m_value) {
    case system:
        return QStringLiteral("system");
    case english:
        return QStringLiteral("en");
    case simplifiedChinese:
        return QStringLiteral("zh-Hans");
    }
    return QStringLiteral("system");
}

std::optional<LanguagePreference> LanguagePreference::fromRawValue(const QString& raw)
{
    for (const LanguagePreference preference : allCases()) {
        if (preference.rawValue() == raw)
            return preference;
    }
    return std::nullopt;
}

QList<LanguagePreference> LanguagePreference::allCases() { return { system, english, simplifiedChinese }; }

LanguagePreference LanguagePreference::load(const UserDefaults& defaults)
{
    const std::optional<QString> stored = defaults.string(defaultsKey);
    if (stored == QStringLiteral("en"))
        return english;
    if (stored == QStringLiteral("zh-Hans"))
        return simplifiedChinese;
    return system;
}

void LanguagePreference::save(UserDefaults& defaults) const { defaults.setString(defaultsKey, rawValue()); }

AppLanguage LanguagePreference::resolve(const QStringList& preferredLanguages) const
{
    switch (m_value) {
    case english:
        return AppLanguage::english;
    case simplifiedChinese:
        return AppLanguage::simplifiedChinese;
    case system:
        break;
    }
    return AppLanguage::resolve(preferredLanguages);
}

} // namespace zorvik
