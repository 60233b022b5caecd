#include "Redaction/RedactionRule.h"

#include "Redaction/RedactionChecks.h"

namespace zorvik {

std::shared_ptr<const RedactionPattern> RedactionRule::compile(const QString& pattern)
{
    return std::make_shared<const RedactionPattern>(pattern);
}

bool RedactionRule::mayMatch(const QString& text) const
{
    if (!markers.isEmpty()) {
        bool found = false;
        for (const QString& marker : markers) {
            if (text.contains(marker, Qt::CaseSensitive)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    if (!foldMarkers.isEmpty()) {
        bool found = false;
        for (const QString& marker : foldMarkers) {
            if (text.contains(marker, Qt::CaseInsensitive)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    for (const QString& marker : requiredMarkers) {
        if (!text.contains(marker, Qt::CaseSensitive))
            return false;
    }
    return true;
}

QList<TextRange> RedactionRule::matches(const QString& text) const
{
    const qsizetype length = text.size();
    QList<TextRange> result;
    if (length == 0 || !regex)
        return result;
    const qsizetype end = searchEnd ? searchEnd(text) : length;
    if (end <= 0)
        return result;
    qsizetype start = 0;
    while (true) {
        qsizetype restart = -1;
        regex->forEachMatch(text, start, end, [&](const RedactionPattern::Match& match) {
            TextRange value = match.whole;
            if (!match.groups.isEmpty()) {
                if (anyGroup) {
                    for (const TextRange& group : match.groups) {
                        if (group.location >= 0) {
                            value = group;
                            break;
                        }
                    }
                } else if (match.groups.first().location >= 0) {
                    value = match.groups.first();
                }
            }
            if (value.location < 0)
                return true;
            if (field && value.location > start) {
                const QChar before = text.at(value.location - 1);
                if ((before == QLatin1Char(' ') || before == QLatin1Char('\t'))
                    && RedactionChecks::nextFieldStart().matchesAtStart(text.mid(value.location, value.length))) {
                    restart = value.location;
                    return false;
                }
            }
            result.append(value);
            return true;
        });
        if (restart < 0 || restart >= length)
            return result;
        start = restart;
    }
}

} // namespace zorvik
