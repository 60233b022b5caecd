#include "HistoryOutput.h"

#include "Json.h"
#include "Prompts/MCPPrompts.h"

namespace zorvik {

CaptureOutput::CaptureOutput(const CaptureCoverage& coverage)
    : gapsTruncated(coverage.gapsTruncated), notice(MCPPrompts::captureNotice)
{
    if (coverage.untrackedBefore)
        untrackedBefore = Json::iso8601(*coverage.untrackedBefore, false);
    for (const CaptureCoverage::Gap& gap : coverage.gaps)
        gaps.append(Gap { Json::iso8601(gap.start, false), Json::iso8601(gap.end, false), gap.reason.rawValue() });
}

void CaptureOutput::write(OrderedJsonWriter& writer) const
{
    writer.beginObject();
    writer.optional(QStringLiteral("untrackedBefore"), untrackedBefore);
    writer.key(QStringLiteral("gaps")).beginArray();
    for (const Gap& gap : gaps) {
        writer.beginObject()
            .key(QStringLiteral("start")).value(gap.start)
            .key(QStringLiteral("end")).value(gap.end)
            .key(QStringLiteral("reason")).value(gap.reason)
            .endObject();
    }
    writer.endArray();
    writer.key(QStringLiteral("gapsTruncated")).value(gapsTruncated);
    writer.key(QStringLiteral("notice")).value(notice);
    writer.endObject();
}

void HistoryOutput::writeRecord(OrderedJsonWriter& writer, const AIHistoryRecord& record)
{
    writer.beginObject()
        .key(QStringLiteral("id")).value(record.id)
        .key(QStringLiteral("timestamp")).value(record.timestamp)
        .key(QStringLiteral("app")).value(record.app)
        .key(QStringLiteral("applicationID")).value(record.applicationID)
        .key(QStringLiteral("kind")).value(record.kind)
        .optional(QStringLiteral("title"), record.title)
        .optional(QStringLiteral("url"), record.url)
        .optional(QStringLiteral("file"), record.file)
        .optional(QStringLiteral("note"), record.note)
        .optional(QStringLiteral("content"), record.content)
        .key(QStringLiteral("contentTruncated")).value(record.contentTruncated)
        .optional(QStringLiteral("hasImage"), record.hasImage)
        .endObject();
}

QByteArray HistoryOutput::encodedRecords(const QList<AIHistoryRecord>& records)
{
    OrderedJsonWriter writer;
    writer.beginArray();
    for (const AIHistoryRecord& record : records)
        writeRecord(writer, record);
    writer.endArray();
    return writer.text();
}

QByteArray HistoryOutput::encoded() const
{
    OrderedJsonWriter writer;
    writer.beginObject();
    writer.key(QStringLiteral("records")).beginArray();
    for (const AIHistoryRecord& record : records)
        writeRecord(writer, record);
    writer.endArray();
    writer.optional(QStringLiteral("nextCursor"), nextCursor);
    writer.key(QStringLiteral("includeAppContent")).value(includeAppContent);
    if (capture) {
        writer.key(QStringLiteral("capture"));
        capture->write(writer);
    }
    writer.key(QStringLiteral("historyRevision")).value(historyRevision);
    writer.key(QStringLiteral("sourceNotice")).value(sourceNotice);
    writer.endObject();
    return writer.text();
}

} // namespace zorvik
