#include "AIHistoryRecord.h"

#include "Graphemes.h"
#include "Json.h"
#include "Redaction/Redaction.h"

#include <algorithm>
#include <cmath>

namespace zorvik {

namespace {

QString masked(const QString& text, const std::optional<RedactionOptions>& masking)
{
    return masking ? Redaction::mask(text, *masking) : text;
}

} // namespace

AIHistoryRecord::AIHistoryRecord(const ActivityEvent& event, bool includeContent, std::optional<bool> includeAppshots,
                                 qint64 contentLimit, const std::optional<RedactionOptions>& masking)
{
    const bool isAppshot = event.kind == ActivityKind::appshot;
    const qsizetype limit = qsizetype(std::max<qint64>(contentLimit, 0));

    id = event.id;
    // Whole seconds: the fraction is dropped, never rounded up.
    timestamp = Json::iso8601(std::floor(event.occurredAt), false);
    app = Graphemes::prefix(event.context.applicationName, appLimit);
    applicationID = event.context.applicationID;
    kind = event.kind.rawValue();

    if (event.context.windowTitle)
        title = Redaction::prefix(masked(*event.context.windowTitle, masking), titleLimit);

    if (event.context.source) {
        // The location is cut before masking; its placeholders are not cut again.
        const QString location = masked(Graphemes::prefix(event.context.source->location(), locationLimit), masking);
        if (event.context.source->kind() == ActivitySource::Kind::file)
            file = location;
        else
            url = location;
    }

    if (event.note)
        note = Redaction::prefix(masked(*event.note, masking), noteLimit);

    const bool textIncluded = isAppshot ? includeAppshots.value_or(includeContent) : includeContent;
    if (textIncluded && event.content) {
        const QString text = masked(event.content->text, masking);
        content = Redaction::prefix(text, limit);
        contentTruncated = event.content->truncated || Graphemes::exceeds(text, limit);
    }

    if (isAppshot)
        hasImage = event.appshot && event.appshot->hasImage();
}

QJsonObject AIHistoryRecord::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("timestamp"), timestamp);
    object.insert(QStringLiteral("app"), app);
    object.insert(QStringLiteral("applicationID"), applicationID);
    object.insert(QStringLiteral("kind"), kind);
    Json::putOptional(object, QStringLiteral("title"), title);
    Json::putOptional(object, QStringLiteral("url"), url);
    Json::putOptional(object, QStringLiteral("file"), file);
    Json::putOptional(object, QStringLiteral("note"), note);
    Json::putOptional(object, QStringLiteral("content"), content);
    object.insert(QStringLiteral("contentTruncated"), contentTruncated);
    Json::putOptional(object, QStringLiteral("hasImage"), hasImage);
    return object;
}

AIHistoryRecord AIHistoryRecord::fromJson(const QJsonObject& object)
{
    AIHistoryRecord record;
    record.id = Json::requireString(object, QStringLiteral("id"));
    record.timestamp = Json::requireString(object, QStringLiteral("timestamp"));
    record.app = Json::requireString(object, QStringLiteral("app"));
    record.applicationID = Json::requireString(object, QStringLiteral("applicationID"));
    record.kind = Json::requireString(object, QStringLiteral("kind"));
    record.title = Json::optionalString(object, QStringLiteral("title"));
    record.url = Json::optionalString(object, QStringLiteral("url"));
    record.file = Json::optionalString(object, QStringLiteral("file"));
    record.note = Json::optionalString(object, QStringLiteral("note"));
    record.content = Json::optionalString(object, QStringLiteral("content"));
    record.contentTruncated = Json::requireBool(object, QStringLiteral("contentTruncated"));
    record.hasImage = Json::optionalBool(object, QStringLiteral("hasImage"));
    return record;
}

} // namespace zorvik
