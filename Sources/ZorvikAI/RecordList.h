#pragma once

#include "Json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

/// Lists of records with a JSON form (`toJson()` and static `fromJson(QJsonObject)`).
namespace RecordList {

template <typename T>
QJsonArray toJson(const QList<T>& values)
{
    QJsonArray array;
    for (const T& value : values)
        array.append(value.toJson());
    return array;
}

template <typename T>
QList<T> fromJson(const QJsonArray& array, const QString& key)
{
    QList<T> values;
    values.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        values.append(T::fromJson(Json::asObject(array.at(i), QStringLiteral("%1.%2").arg(key).arg(i))));
    return values;
}

/// The list under a required key. Throws JsonDecodeError.
template <typename T>
QList<T> require(const QJsonObject& object, const QString& key)
{
    return fromJson<T>(Json::requireArray(object, key), key);
}

/// The list under an optional key (missing or null: absent). Throws JsonDecodeError.
template <typename T>
std::optional<QList<T>> optional(const QJsonObject& object, const QString& key)
{
    const std::optional<QJsonArray> array = Json::optionalArray(object, key);
    if (!array)
        return std::nullopt;
    return fromJson<T>(*array, key);
}

} // namespace RecordList
} // namespace zorvik
