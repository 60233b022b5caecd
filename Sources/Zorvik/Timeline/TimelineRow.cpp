#include "TimelineRow.h"

#include <charconv>
#include <cmath>

namespace zorvik {

QString TimelineRow::decimalText(double seconds)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (std::isfinite(seconds) && !text.contains(u'.') && !text.contains(u'e'))
        text += QLatin1String(".0");
    return text;
}

QString TimelineRow::id() const
{
    switch (kind()) {
    case Kind::event:
        return QLatin1String("event-") + eventValue()->id;
    case Kind::summary:
        return QLatin1String("summary-") + summaryValue()->id;
    case Kind::gap:
        return QLatin1String("gap-") + decimalText(gapValue()->start) + u'-' + gapValue()->reason.rawValue();
    }
    return {};
}

Instant TimelineRow::date() const
{
    switch (kind()) {
    case Kind::event:
        return eventValue()->occurredAt;
    case Kind::summary:
        return summaryValue()->startedAt;
    case Kind::gap:
        return gapValue()->start;
    }
    return 0;
}

} // namespace zorvik
