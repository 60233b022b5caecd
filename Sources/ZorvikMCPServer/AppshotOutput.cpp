#include "AppshotOutput.h"

#include "HistoryOutput.h"
#include "OrderedJsonWriter.h"

namespace zorvik {

QByteArray AppshotOutput::encoded() const
{
    OrderedJsonWriter writer;
    writer.beginObject();
    writer.key(QStringLiteral("record"));
    HistoryOutput::writeRecord(writer, record);
    if (image) {
        writer.key(QStringLiteral("image")).beginObject()
            .key(QStringLiteral("width")).value(image->width)
            .key(QStringLiteral("height")).value(image->height)
            .key(QStringLiteral("mimeType")).value(image->mimeType)
            .endObject();
    }
    writer.optional(QStringLiteral("imageUnavailable"), imageUnavailable);
    writer.optional(QStringLiteral("textUnavailable"), textUnavailable);
    writer.key(QStringLiteral("historyRevision")).value(historyRevision);
    writer.key(QStringLiteral("sourceNotice")).value(sourceNotice);
    writer.endObject();
    return writer.text();
}

} // namespace zorvik
