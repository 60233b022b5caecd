#pragma once

#include "AppLanguage.h"
#include "UserDefaults.h"

#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

/// The interface-language setting, stored under "interfaceLanguage".
class LanguagePreference {
public:
    enum Value { system, english, simplifiedChinese };

    constexpr LanguagePreference(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    static inline const QString defaultsKey = QStringLiteral("interfaceLanguage");

    /// "system", "en" or "zh-Hans".
    QString rawValue() const;
    static std::optional<LanguagePreference> fromRawValue(const QString& raw);
    static QList<LanguagePreference> allCases();

    /// "en" and "zh-Hans" give those cases; anything else, or nothing, gives system.
    static LanguagePreference load(const UserDefaults& defaults);
    void save(UserDefaults& defaults) const;

    AppLanguage resolve(const QStringList& preferredLanguages) const;

private:
    Value m_value;
};

} // namespace zorvik
