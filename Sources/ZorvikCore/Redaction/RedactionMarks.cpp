#include "Redaction/RedactionMarks.h"

#include "Redaction/RedactionPattern.h"

namespace zorvik {

const QString& RedactionMarks::placeholderAlphabet()
{
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz234567");
    return alphabet;
}

QString RedactionMarks::placeholder(RedactionKind kind, const QString& suffix)
{
    return QStringLiteral("{{") + RedactionKinds::rawValue(kind) + QLatin1Char('_') + suffix + QStringLiteral("}}");
}

QString RedactionMarks::marker(RedactionKind kind)
{
    return QStringLiteral("[REDACTED:") + RedactionKinds::rawValue(kind) + QLatin1Char(']');
}

const RedactionPattern& RedactionMarks::placeholderPattern()
{
    static const RedactionPattern pattern(QStringLiteral(R"(\{\{([A-Z][A-Z0-9_]*)_[a-z2-7]{8}\}\})"));
    return pattern;
}

const RedactionPattern& RedactionMarks::hiddenPattern()
{
    static const RedactionPattern pattern(
        QStringLiteral(R"(\{\{[A-Z][A-Z0-9_]*_[a-z2-7]{8}\}\}|\[REDACTED:[A-Z][A-Z0-9_]*\])"));
    return pattern;
}

QList<TextRange> RedactionMarks::hiddenRanges(const QString& text)
{
    if (!text.contains(QStringLiteral("{{")) && !text.contains(QStringLiteral("[REDACTED:")))
        return {};
    return hiddenPattern().wholeMatches(text);
}

bool RedactionMarks::hasPlaceholder(const QString& text)
{
    if (!text.contains(QStringLiteral("{{")))
        return false;
    return placeholderPattern().findsIn(text);
}

} // namespace zorvik
