#include "SavedAnswer.h"

#include "Json.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace zorvik {

QString SavedAnswer::uuidText(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper(); }

std::optional<QUuid> SavedAnswer::uuidFromText(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

QJsonObject SavedAnswer::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), uuidText(id));
    object.insert(QStringLiteral("question"), question);
    object.insert(QStringLiteral("answer"), answer.toJson());
    object.insert(QStringLiteral("generatedAt"), Json::payloadDateValue(generatedAt));
    object.insert(QStringLiteral("from"), Json::payloadDateValue(from));
    object.insert(QStringLiteral("to"), Json::payloadDateValue(to));
    object.insert(QStringLiteral("configuration"), configuration.toJson());
    object.insert(QStringLiteral("historyRevision"), historyRevision);
    object.insert(QStringLiteral("sourceEventIDs"), QJsonArray::fromStringList(sourceEventIDs));
    return object;
}

SavedAnswer SavedAnswer::fromJson(const QJsonObject& object)
{
    SavedAnswer saved;
    const std::optional<QUuid> id = uuidFromText(Json::requireString(object, QStringLiteral("id")));
    if (!id)
        throw JsonDecodeError(QStringLiteral("id"));
    saved.id = *id;
    saved.question = Json::requireString(object, QStringLiteral("question"));
    saved.answer = HistoryAnswer::fromJson(Json::requireObject(object, QStringLiteral("answer")));
    saved.generatedAt = Json::requirePayloadDate(object, QStringLiteral("generatedAt"));
    saved.from = Json::requirePayloadDate(object, QStringLiteral("from"));
    saved.to = Json::requirePayloadDate(object, QStringLiteral("to"));
    saved.configuration = AIConfiguration::fromJson(Json::requireObject(object, QStringLiteral("configuration")));
    saved.historyRevision = Json::requireInt(object, QStringLiteral("historyRevision"));
    saved.sourceEventIDs = Json::requireStringArray(object, QStringLiteral("sourceEventIDs"));
    return saved;
}

} // namespace zorvik
