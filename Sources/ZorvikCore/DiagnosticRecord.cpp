#include "DiagnosticRecord.h"

#include "Json.h"

#include <QRegularExpression>

#include <cmath>

namespace zorvik {

QString DiagnosticRecord::timestampText(Instant timestamp)
{
    return Json::iso8601(std::floor(timestamp), false);
}

std::optional<Instant> DiagnosticRecord::parseTimestamp(const QString& text)
{
    static const QRegularExpression exact(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}Z$"));
    if (!exact.match(text).hasMatch())
        return std::nullopt;
    return Json::parseIso8601(text);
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
        static const QRegularExpression form(
            QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
        if (!form.match(*id).hasMatch())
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
