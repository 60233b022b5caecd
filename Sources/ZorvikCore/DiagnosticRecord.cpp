#include "DiagnosticRecord.h"

#include "Json.h"


#include <cmath>
#include <ctime>

namespace zorvik {

QString DiagnosticRecord::timestampText(Instant timestamp)
{
    return Json::iso8601(std::floor(timestamp), false);
}

std::optional<Instant> DiagnosticRecord::parseTimestamp(const QString& text)
{
    // Exactly yyyy-MM-ddTHH:mm:ssZ; checked by hand because every sweep reads
    // every line of the log.
    static const char pattern[] = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != qsizetype(sizeof pattern - 1))
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (pattern[i] == 'd' ? (c < u'0' || c > u'9') : c != char16_t(pattern[i]))
            return std::nullopt;
    }
    auto number = [&](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i)
            value = value * 10 + (text.at(i).unicode() - u'0');
        return value;
    };
    tm parts {};
    parts.tm_year = number(0, 4) - 1900;
    parts.tm_mon = number(5, 2) - 1;
    parts.tm_mday = number(8, 2);
    parts.tm_hour = number(11, 2);
    parts.tm_min = number(14, 2);
    parts.tm_sec = number(17, 2);
    static const int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const int year = parts.tm_year + 1900;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (parts.tm_mon < 0 || parts.tm_mon > 11 || parts.tm_mday < 1
        || parts.tm_mday > days[parts.tm_mon] + ((parts.tm_mon == 1 && leap) ? 1 : 0) || parts.tm_hour > 23
        || parts.tm_min > 59 || parts.tm_sec > 60)
        return std::nullopt;
    return Instant(timegm(&parts));
}

QString DiagnosticRecord::idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

QJsonObject DiagnosticRecord::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("timestamp"), timestampText(timestamp));
    object.insert(QStringLiteral("operation"), DiagnosticOperations::rawValue(operation));
    object.insert(QStringLiteral("outcome"), DiagnosticOutcomes::rawValue(outcome));
    if (operationID)
        object.insert(QStringLiteral("operationID"), idText(*operationID));
    Json::putOptional(object, QStringLiteral("durationMS"), durationMS);
    Json::putOptional(object, QStringLiteral("count"), count);
    Json::putOptional(object, QStringLiteral("flag"), flag);
    if (failure)
        object.insert(QStringLiteral("failure"), failure->toJson());
    return object;
}

DiagnosticRecord DiagnosticRecord::fromJson(const QJsonObject& object)
{
    DiagnosticRecord record;
    const std::optional<Instant> timestamp = parseTimestamp(Json::requireString(object, QStringLiteral("timestamp")));
    if (!timestamp)
        throw JsonDecodeError(QStringLiteral("timestamp"));
    record.timestamp = *timestamp;
    record.operation = Json::requireEnum<DiagnosticOperation>(object, QStringLiteral("operation"),
                                                              DiagnosticOperations::fromRawValue);
    record.outcome
        = Json::requireEnum<DiagnosticOutcome>(object, QStringLiteral("outcome"), DiagnosticOutcomes::fromRawValue);
    if (const std::optional<QString> id = Json::optionalString(object, QStringLiteral("operationID"))) {
        // Only the upper-case hyphenated form is written; accept exactly that.
        bool valid = id->size() == 36;
        for (qsizetype i = 0; valid && i < id->size(); ++i) {
            const char16_t c = id->at(i).unicode();
            valid = (i == 8 || i == 13 || i == 18 || i == 23) ? c == u'-'
                                                               : ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
        }
        if (!valid)
            throw JsonDecodeError(QStringLiteral("operationID"));
        record.operationID = QUuid::fromString(*id);
    }
    record.durationMS = Json::optionalInt(object, QStringLiteral("durationMS"));
    record.count = Json::optionalInt(object, QStringLiteral("count"));
    record.flag = Json::optionalBool(object, QStringLiteral("flag"));
    if (const std::optional<QJsonObject> failure = Json::optionalObject(object, QStringLiteral("failure")))
        record.failure = DiagnosticFailure::fromJson(*failure);
    return record;
}

QByteArray DiagnosticRecord::line() const
{
    QByteArray bytes = Json::compact(toJson());
    bytes.append('\n');
    return bytes;
}

} // namespace zorvik
