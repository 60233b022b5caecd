#pragma once

#include "Clock.h"
#include "JsonDecodeError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik {

/// The strict JSON codec kit every record uses.
///
/// Reading: a required key must be present and not null; an optional key that
/// is absent or null reads as absent; a value of the wrong type fails; integers
/// must be integral (no fraction, within range); nothing is coerced.
/// Writing: optional values are omitted when absent, never written as null.
namespace Json {

/// Parses a document that must be an object. Throws JsonDecodeError("$") otherwise.
QJsonObject parseObject(const QByteArray& bytes);
/// Compact UTF-8 text of an object (keys sorted, as QJsonDocument writes them).
QByteArray compact(const QJsonObject& object);

bool has(const QJsonObject& object, const QString& key); // present and not null

QString requireString(const QJsonObject& object, const QString& key);
std::optional<QString> optionalString(const QJsonObject& object, const QString& key);

qint64 requireInt(const QJsonObject& object, const QString& key);
std::optional<qint64> optionalInt(const QJsonObject& object, const QString& key);

double requireDouble(const QJsonObject& object, const QString& key);
std::optional<double> optionalDouble(const QJsonObject& object, const QString& key);

bool requireBool(const QJsonObject& object, const QString& key);
std::optional<bool> optionalBool(const QJsonObject& object, const QString& key);

QJsonObject requireObject(const QJsonObject& object, const QString& key);
std::optional<QJsonObject> optionalObject(const QJsonObject& object, const QString& key);

QJsonArray requireArray(const QJsonObject& object, const QString& key);
std::optional<QJsonArray> optionalArray(const QJsonObject& object, const QString& key);

QStringList requireStringArray(const QJsonObject& object, const QString& key);

/// Checks a single value (array elements): throw JsonDecodeError(path) on a wrong type.
QString asString(const QJsonValue& value, const QString& path);
qint64 asInt(const QJsonValue& value, const QString& path);
double asDouble(const QJsonValue& value, const QString& path);
bool asBool(const QJsonValue& value, const QString& path);
QJsonObject asObject(const QJsonValue& value, const QString& path);

/// Payload dates: the JSON number is seconds since 2001-01-01 UTC.
Instant requirePayloadDate(const QJsonObject& object, const QString& key);
std::optional<Instant> optionalPayloadDate(const QJsonObject& object, const QString& key);
double payloadDateValue(Instant instant);
Instant instantFromPayloadDate(double seconds);

/// Enumerations with raw string values: `fromRaw` returns absent for an unknown
/// value (exact, case-sensitive); `requireEnum` throws.
template <typename E, typename FromRaw>
E requireEnum(const QJsonObject& object, const QString& key, FromRaw fromRaw)
{
    const QString raw = requireString(object, key);
    const std::optional<E> value = fromRaw(raw);
    if (!value)
        throw JsonDecodeError(key);
    return *value;
}

template <typename E, typename FromRaw>
std::optional<E> optionalEnum(const QJsonObject& object, const QString& key, FromRaw fromRaw)
{
    const std::optional<QString> raw = optionalString(object, key);
    if (!raw)
        return std::nullopt;
    const std::optional<E> value = fromRaw(*raw);
    if (!value)
        throw JsonDecodeError(key);
    return value;
}

/// Writing helpers: absent values leave the key out.
template <typename T>
void putOptional(QJsonObject& object, const QString& key, const std::optional<T>& value)
{
    if (value)
        object.insert(key, QJsonValue(*value));
}
void putOptionalPayloadDate(QJsonObject& object, const QString& key, const std::optional<Instant>& value);

/// Appends `text` as a JSON string literal (quotes included, UTF-8): quotation
/// mark, reverse solidus and control characters escaped, "/" and non-ASCII
/// text written as they are.
void appendQuoted(QByteArray& out, const QString& text);
QByteArray quoted(const QString& text);

/// ISO-8601 with fractional seconds in UTC ("2026-01-02T03:04:05.678Z"), for
/// records given to models, MCP clients and the diagnostic log.
QString iso8601(Instant instant, bool fractionalSeconds = true);
/// Parses ISO-8601 with or without fractional seconds and a Z or ±hh:mm offset.
std::optional<Instant> parseIso8601(const QString& text);

} // namespace Json
} // namespace zorvik
