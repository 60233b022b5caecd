#include "MorningNoteStyle.h"

namespace zorvik {

QString MorningNoteStyle::rawValue() const
{
    switch (m_value) {
    case gentle:
        return QStringLiteral("gentle");
    case poetic:
        return QStringLiteral("poetic");
    case encouraging:
        return QStringLiteral("encouraging");
    }
    return QStringLiteral("gentle");
}

std::optional<MorningNoteStyle> MorningNoteStyle::fromRawValue(const QString& raw)
{
    for (const MorningNoteStyle style : allCases())
        if (style.rawValue() == raw)
            return style;
    return std::nullopt;
}

QList<MorningNoteStyle> MorningNoteStyle::allCases() { return { gentle, poetic, encouraging }; }

QString MorningNoteStyle::styleSentence() const
{
    switch (m_value) {
    case gentle:
        return QStringLiteral("Use a warm, quiet voice with a little room to breathe.");
    case poetic:
        return QStringLiteral("Use one light, natural image, such as dawn or a growing seed, without ornate language.");
    case encouraging:
        return QStringLiteral("Offer modest, sincere encouragement, without slogans, pressure, or promises.");
    }
    return {};
}

} // namespace zorvik
