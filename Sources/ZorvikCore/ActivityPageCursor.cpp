#include "ActivityPageCursor.h"

#include "ActivityStoreError.h"
#include "Json.h"
#include "JsonDecodeError.h"

#include <QByteArray>
#include <QJsonObject>

#include <cmath>

namespace zorvik {

namespace {

bool isBase64Letter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+'
        || c == u'/';
}

/// Standard base64 with required padding; any other character (white space
/// and line breaks included) makes the text undecodable.
std::optional<QByteArray> decodeBase64(const QString& text)
{
    const qsizetype length = text.size();
    if (length % 4 != 0)
        return std::nullopt;
    qsizetype padding = 0;
    while (padding < 2 && padding < length && text.at(length - 1 - padding) == u'=')
        ++padding;
    QByteArray ascii;
    ascii.reserve(length);
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = text.at(i).unicode();
        if (i >= length - padding) {
            if (c != u'=')
                return std::nullopt;
        } else if (!isBase64Letter(c)) {
            return std::nullopt;
        }
        ascii.append(char(c));
    }
    const auto result = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    return *result;
}

} // namespace

QString ActivityPageCursor::encoded() const
{
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(timestamp))
        throw ActivityStoreError::invalidCursor();
    QJsonObject object;
    object.insert(QStringLiteral("version"), version);
    object.insert(QStringLiteral("from"), from);
    object.insert(QStringLiteral("to"), to);
    object.insert(QStringLiteral("timestamp"), timestamp);
    object.insert(QStringLiteral("eventID"), eventID);
    Json::putOptional(object, QStringLiteral("query"), query);
    Json::putOptional(object, QStringLiteral("applicationID"), applicationID);
    object.insert(QStringLiteral("includeContentInSearch"), includeContentInSearch);
    Json::putOptional(object, QStringLiteral("includeAppshotsInSearch"), includeAppshotsInSearch);
    object.insert(QStringLiteral("revision"), revision);
    return QString::fromLatin1(Json::compact(object).toBase64());
}

ActivityPageCursor ActivityPageCursor::decode(const QString& text)
{
    const std::optional<QByteArray> bytes = decodeBase64(text);
    if (!bytes)
        throw ActivityStoreError::invalidCursor();
    try {
        const QJsonObject object = Json::parseObject(*bytes);
        ActivityPageCursor cursor;
        cursor.version = Json::requireInt(object, QStringLiteral("version"));
        cursor.from = Json::requireDouble(object, QStringLiteral("from"));
        cursor.to = Json::requireDouble(object, QStringLiteral("to"));
        cursor.timestamp = Json::requireDouble(object, QStringLiteral("timestamp"));
        cursor.eventID = Json::requireString(object, QStringLiteral("eventID"));
        cursor.query = Json::optionalString(object, QStringLiteral("query"));
        cursor.applicationID = Json::optionalString(object, QStringLiteral("applicationID"));
        cursor.includeContentInSearch = Json::requireBool(object, QStringLiteral("includeContentInSearch"));
        cursor.includeAppshotsInSearch = Json::optionalBool(object, QStringLiteral("includeAppshotsInSearch"));
        cursor.revision = Json::requireInt(object, QStringLiteral("revision"));
        return cursor;
    } catch (const JsonDecodeError&) {
        throw ActivityStoreError::invalidCursor();
    }
}

} // namespace zorvik
