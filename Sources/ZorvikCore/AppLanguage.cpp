#include "AppLanguage.h"

namespace zorvik {

QString AppLanguage::rawValue() const
{
    return m_value == english ? QStringLiteral("en") : QStringLiteral("zh-Hans");
}

std::optional<AppLanguage> AppLanguage::fromRawValue(const QString& raw)
{
    if (raw == QStringLiteral("en"))
        return AppLanguage(english);
    if (raw == QStringLiteral("zh-Hans"))
        return AppLanguage(simplifiedChinese);
    return std::nullopt;
}

QList<AppLanguage> AppLanguage::allCases() { return { english, simplifiedChinese }; }

AppLanguage AppLanguage::resolve(const QStringList& preferredLanguages)
{
    for (const QString& entry : preferredLanguages) {
        const QString normalised = QString(entry).replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
        if (normalised == QStringLiteral("zh") || normalised.startsWith(QStringLiteral("zh-")))
            return simplifiedChinese;
        if (normalised == QStringLiteral("en") || normalised.startsWith(QStringLiteral("en-")))
            return english;
    }
    return english;
}

} // namespace zorvik
