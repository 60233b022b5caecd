#include "SavedMorningNote.h"

#include "Json.h"

#include <QJsonArray>

namespace zorvik {

QJsonObject SavedMorningNote::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("day"), Json::payloadDateValue(day));
    object.insert(QStringLiteral("generatedAt"), Json::payloadDateValue(generatedAt));
    object.insert(QStringLiteral("configuration"), configuration.toJson());
    object.insert(QStringLiteral("note"), note.toJson());
    object.insert(QStringLiteral("totalEventCount"), totalEventCount);
    object.insert(QStringLiteral("representedEventCount"), representedEventCount);
    object.insert(QStringLiteral("isPartial"), isPartial);
    object.insert(QStringLiteral("historyRevision"), historyRevision);
    object.insert(QStringLiteral("sourceEventIDs"), QJsonArray::fromStringList(sourceEventIDs));
    object.insert(QStringLiteral("timeZoneIdentifier"), timeZoneIdentifier);
    object.insert(QStringLiteral("outputLanguage"), outputLanguage.rawValue());
    object.insert(QStringLiteral("style"), style.rawValue());
    return object;
}

SavedMorningNote SavedMorningNote::fromJson(const QJsonObject& object)
{
    SavedMorningNote saved;
    saved.day = Json::requirePayloadDate(object, QStringLiteral("day"));
    saved.generatedAt = Json::requirePayloadDate(object, QStringLiteral("generatedAt"));
    saved.configuration = AIConfiguration::fromJson(Json::requireObject(object, QStringLiteral("configuration")));
    saved.note = MorningNote::fromJson(Json::requireObject(object, QStringLiteral("note")));
    saved.totalEventCount = Json::requireInt(object, QStringLiteral("totalEventCount"));
    saved.representedEventCount = Json::requireInt(object, QStringLiteral("representedEventCount"));
    saved.isPartial = Json::requireBool(object, QStringLiteral("isPartial"));
    saved.historyRevision = Json::requireInt(object, QStringLiteral("historyRevision"));
    saved.sourceEventIDs = Json::requireStringArray(object, QStringLiteral("sourceEventIDs"));
    saved.timeZoneIdentifier = Json::requireString(object, QStringLiteral("timeZoneIdentifier"));
    saved.outputLanguage =
        Json::requireEnum<AppLanguage>(object, QStringLiteral("outputLanguage"), AppLanguage::fromRawValue);
    saved.style = Json::requireEnum<MorningNoteStyle>(object, QStringLiteral("style"), MorningNoteStyle::fromRawValue);
    return saved;
}

} // namespace zorvik
