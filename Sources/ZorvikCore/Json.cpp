#include "Json.h"

#include <QJsonParseError>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <ctime>

namespace zorvik::Json {

QJsonObject parseObject(const QByteArray& bytes)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw JsonDecodeError(QStringLiteral("$"));
    return document.object();
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool has(const QJsonObject& object, const QString& key)
{
    const auto it = object.constFind(key);
    return it != object.constEnd() && !it->isNull() && !it->isUndefined();
}

static QJsonValue required(const QJsonObject& object, const QString& key)
{
    if (!has(object, key))
        throw JsonDecodeError(key);
    return object.value(key);
}

QString asString(const QJsonValue& value, const QString& path)
{
    if (!value.isString())
        throw JsonDecodeError(path);
    return value.toString();
}

qint64 asInt(const QJsonValue& value, const QString& path)
{
    if (!value.isDouble())
        throw JsonDecodeError(path);
    const double number = value.toDouble();
    // Integers must be integral and representable exactly.
    if (!std::isfinite(number) || std::floor(number) != number || std::fabs(number) > 9007199254740992.0)
        throw JsonDecodeError(path);
    return value.toInteger(qint64(number));
}

double asDouble(const QJsonValue& value, const QString& path)
{
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        throw JsonDecodeError(path);
    return value.toDouble();
}

bool asBool(const QJsonValue& value, const QString& path)
{
    if (!value.isBool())
        throw JsonDecodeError(path);
    return value.toBool();
}

QJsonObject asObject(const QJsonValue& value, const QString& path)
{
    if (!value.isObject())
        throw JsonDecodeError(path);
    return value.toObject();
}

QString requireString(const QJsonObject& object, const QString& key) { return asString(required(object, key), key); }
qint64 requireInt(const QJsonObject& object, const QString& key) { return asInt(required(object, key), key); }
double requireDouble(const QJsonObject& object, const QString& key) { return asDouble(required(object, key), key); }
bool requireBool(const QJsonObject& object, const QString& key) { return asBool(required(object, key), key); }
QJsonObject requireObject(const QJsonObject& object, const QString& key) { return asObject(required(object, key), key); }

QJsonArray requireArray(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = required(object, key);
    if (!value.isArray())
        throw JsonDecodeError(key);
    return value.toArray();
}

QStringList requireStringArray(const QJsonObject& object, const QString& key)
{
    QStringList result;
    const QJsonArray array = requireArray(object, key);
    for (qsizetype i = 0; i < array.size(); ++i)
        result.append(asString(array.at(i), key + QStringLiteral("[%1]").arg(i)));
    return result;
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& key)
{
    if (!has(object, key))
        return std::nullopt;
    return asString(object.value(key), key);
}

std::optional<qint64> optionalInt(const QJsonObject& object, const QString& key)
{
    if (!has(object, key))
        return std::nullopt;
    return asInt(object.value(key), key);
}

std::optional<double> optionalDouble(const QJsonObject& object, const QString& key)
{
    if (!has(object, key))
        return std::nullopt;
    return asDouble(object.value(key), key);
}

std::optional<bool> optionalBool(const QJsonObject& object, const QString& key)
{
    if (!has(object, key))
        return std::nullopt;
    return asBool(object.value(key), key);
}

std::optional<QJsonObject> optionalObject(const QJsonObject& object, const QString& key)
{
    if (!has(object, key))
        return std::nullopt;
    return asObject(object.value(key), key);
}

std::optional<QJsonArray> optionalArray(const QJsonObject& object, const QString& key)
{
    if (!has(object, key))
        return std::nullopt;
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        throw JsonDecodeError(key);
    return value.toArray();
}

double payloadDateValue(Instant instant) { return instant - kReferenceDateOffset; }
Instant instantFromPayloadDate(double seconds) { return seconds + kReferenceDateOffset; }

Instant requirePayloadDate(const QJsonObject& object, const QString& key)
{
    return instantFromPayloadDate(requireDouble(object, key));
}

std::optional<Instant> optionalPayloadDate(const QJsonObject& object, const QString& key)
{
    const std::optional<double> value = optionalDouble(object, key);
    if (!value)
        return std::nullopt;
    return instantFromPayloadDate(*value);
}

void putOptionalPayloadDate(QJsonObject& object, const QString& key, const std::optional<Instant>& value)
{
    if (value)
        object.insert(key, payloadDateValue(*value));
}

namespace {

/// Per byte, how many bytes its escape adds: 0 for a byte written as it is,
/// 1 for a two-character escape, 5 for \u00XX.
struct EscapeTable {
    unsigned char extra[256] {};
    constexpr EscapeTable()
    {
        for (int byte = 0; byte < 0x20; ++byte)
            extra[byte] = 5;
        for (const unsigned char shortForm : { '"', '\\', '\n', '\r', '\t', '\b', '\f' })
            extra[shortForm] = 1;
    }
};
constexpr EscapeTable kEscapes;

} // namespace

void appendQuoted(QByteArray& out, const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    const auto* const begin = reinterpret_cast<const unsigned char*>(utf8.constData());
    const auto* const end = begin + utf8.size();
    // First the exact size, so that the text is written in one pass without reallocation.
    qsizetype extra = 0;
    for (const unsigned char* at = begin; at != end; ++at)
        extra += kEscapes.extra[*at];
    const qsizetype start = out.size();
    const qsizetype needed = start + utf8.size() + extra + 2;
    if (out.capacity() < needed)
        out.reserve(std::max(needed, out.capacity() * 2));
    out.resize(needed);
    char* write = out.data() + start;
    *write++ = '"';
    for (const unsigned char* at = begin; at != end; ++at) {
        const unsigned char byte = *at;
        if (kEscapes.extra[byte] == 0) {
            *write++ = char(byte);
            continue;
        }
        *write++ = '\\';
        switch (byte) {
        case '"': *write++ = '"'; break;
        case '\\': *write++ = '\\'; break;
        case '\n': *write++ = 'n'; break;
        case '\r': *write++ = 'r'; break;
        case '\t': *write++ = 't'; break;
        case '\b': *write++ = 'b'; break;
        case '\f': *write++ = 'f'; break;
        default:
            *write++ = 'u';
            *write++ = '0';
            *write++ = '0';
            *write++ = hex[byte >> 4];
            *write++ = hex[byte & 0xF];
        }
    }
    *write++ = '"';
}

QByteArray quoted(const QString& text)
{
    QByteArray out;
    appendQuoted(out, text);
    return out;
}

QString iso8601(Instant instant, bool fractionalSeconds)
{
    double whole = std::floor(instant);
    // Whole seconds drop the fraction; milliseconds are rounded.
    int millis = fractionalSeconds ? int(std::lround((instant - whole) * 1000.0)) : 0;
    if (millis == 1000) {
        whole += 1;
        millis = 0;
    }
    const time_t seconds = time_t(whole);
    tm parts {};
    gmtime_r(&seconds, &parts);
    char buffer[64];
    if (fractionalSeconds) {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                      parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900,
                      parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    }
    return QString::fromLatin1(buffer);
}

std::optional<Instant> parseIso8601(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(\\.(\\d{1,9}))?(Z|([+-])(\\d{2}):(\\d{2}))$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    tm parts {};
    parts.tm_year = match.captured(1).toInt() - 1900;
    parts.tm_mon = match.captured(2).toInt() - 1;
    parts.tm_mday = match.captured(3).toInt();
    parts.tm_hour = match.captured(4).toInt();
    parts.tm_min = match.captured(5).toInt();
    parts.tm_sec = match.captured(6).toInt();
    if (parts.tm_mon < 0 || parts.tm_mon > 11 || parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23
        || parts.tm_min > 59 || parts.tm_sec > 60)
        return std::nullopt;
    const int year = parts.tm_year + 1900;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (parts.tm_mday > days[parts.tm_mon] + ((parts.tm_mon == 1 && leap) ? 1 : 0))
        return std::nullopt;
    const time_t seconds = timegm(&parts);
    double result = double(seconds);
    if (match.capturedLength(8) > 0)
        result += (QStringLiteral("0.") + match.captured(8)).toDouble();
    if (match.captured(9) != QStringLiteral("Z")) {
        const int offset = match.captured(11).toInt() * 3600 + match.captured(12).toInt() * 60;
        result += match.captured(10) == QStringLiteral("+") ? -offset : offset;
    }
    return result;
}

} // namespace zorvik::Json
