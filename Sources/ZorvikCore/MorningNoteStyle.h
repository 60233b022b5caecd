#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

/// The tone asked of the morning note; stored and coded in JSON by its raw value.
class MorningNoteStyle {
public:
    enum Value { gentle, poetic, encouraging };

    constexpr MorningNoteStyle(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    /// "gentle", "poetic" or "encouraging".
    QString rawValue() const;
    /// Exact (case-sensitive); absent for any other text.
    static std::optional<MorningNoteStyle> fromRawValue(const QString& raw);
    static QList<MorningNoteStyle> allCases();

    /// The one sentence of the morning-note instructions that sets the tone.
    QString styleSentence() const;

private:
    Value m_value;
};

} // namespace zorvik
