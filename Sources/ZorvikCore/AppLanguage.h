#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik {

/// The resolved interface language; also the output language of prompts.
class AppLanguage {
public:
    enum Value { english, simplifiedChinese };

    constexpr AppLanguage(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    /// "en" or "zh-Hans": the stored and JSON form, and the locale identifier.
    QString rawValue() const;
    static std::optional<AppLanguage> fromRawValue(const QString& raw);
    static QList<AppLanguage> allCases();
    /// The locale identifier (same as the raw value).
    QString locale() const { return rawValue(); }

    /// The first entry that is Chinese ("zh", "zh-…") or English ("en", "en-…")
    /// decides, after "_" → "-" and lower-casing; otherwise english.
    static AppLanguage resolve(const QStringList& preferredLanguages);

private:
    Value m_value;
};

} // namespace zorvik
