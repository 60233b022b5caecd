#include "Home/HomeWidgetConfiguration.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace zorvik {

namespace {

bool isAbsent(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

/// A JSON number that is a whole value in the int range (3 and 3.0, not 3.5).
std::optional<int> integer(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

} // namespace

std::optional<HomeWidgetConfiguration> HomeWidgetConfiguration::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<HomeWidgetKind> kind = HomeWidgetKind::fromJson(object.value(QLatin1String("kind")));
    if (!kind)
        return std::nullopt;
    HomeWidgetConfiguration result;
    result.kind = *kind;

    const QJsonValue id = object.value(QLatin1String("id"));
    if (isAbsent(id))
        result.id = QLatin1String("builtin.") + kind->storedText();
    else if (id.isString())
        result.id = id.toString();
    else
        return std::nullopt;

    const QJsonValue enabled = object.value(QLatin1String("isEnabled"));
    if (!isAbsent(enabled)) {
        if (!enabled.isBool())
            return std::nullopt;
        result.isEnabled = enabled.toBool();
    }

    const QJsonValue limit = object.value(QLatin1String("maxVisibleItems"));
    if (isAbsent(limit)) {
        result.maxVisibleItems = kind->defaultMaxVisibleItems();
    } else {
        const std::optional<int> number = integer(limit);
        if (!number)
            return std::nullopt;
        result.maxVisibleItems = *number;
    }
    return result;
}

QJsonObject HomeWidgetConfiguration::toJson() const
{
    return QJsonObject{{QLatin1String("id"), id},
                       {QLatin1String("kind"), kind.storedText()},
                       {QLatin1String("isEnabled"), isEnabled},
                       {QLatin1String("maxVisibleItems"), maxVisibleItems}};
}

} // namespace zorvik
