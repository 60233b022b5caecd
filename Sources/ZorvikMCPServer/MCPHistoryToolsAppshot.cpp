#include "MCPHistoryTools.h"

#include "ActivityStore.h"
#include "AppshotImage.h"
#include "AppshotOutput.h"
#include "ContentLimits.h"
#include "MCPToolArguments.h"
#include "Prompts/MCPPrompts.h"
#include "ToolFailure.h"

namespace zorvik {

namespace {

QString imageGapName(const std::optional<Appshot>& appshot)
{
    if (!appshot)
        return QStringLiteral("missing");
    if (!appshot->hasImage() && appshot->imageGap)
        return Appshot::rawValue(*appshot->imageGap);
    return QStringLiteral("missing");
}

QString textGapName(const std::optional<Appshot>& appshot)
{
    if (!appshot || !appshot->textGap)
        return QStringLiteral("empty");
    switch (*appshot->textGap) {
    case Appshot::Gap::permissionNeeded:
    case Appshot::Gap::failed: return Appshot::rawValue(*appshot->textGap);
    case Appshot::Gap::empty: break;
    }
    return QStringLiteral("empty");
}

} // namespace

MCPToolResult MCPHistoryTools::appshot(const MCPToolArguments& arguments, const MCPAccess& access,
                                       const RedactionOptions& masking, Instant instant,
                                       const CancellationToken& cancellation) const
{
    const std::optional<QString> id = arguments.string(QStringLiteral("id"), false, 200);
    const std::shared_ptr<ActivityStore> store = openStore();
    const qint64 revision = store->historyRevision();
    const Instant bound = instant + 1;

    const std::optional<ActivityEvent> event
        = id ? store->event(*id) : store->latestEvent(ActivityKind::appshot, bound);
    if (!event || event->kind != ActivityKind::appshot || !(event->occurredAt < bound))
        throw ToolFailure(MCPPrompts::noAppshot);

    AppshotOutput output;
    output.record = AIHistoryRecord(*event, access.includeAppContent, true, ContentLimits::appshot.characters, masking);

    std::optional<AppshotImage> image;
    if (event->appshot && event->appshot->hasImage()) {
        // An image file that cannot be read (not a regular file, no access)
        // is as unavailable as a damaged one: the appshot's text still goes out.
        std::optional<QByteArray> bytes;
        try {
            bytes = store->appshotImage(event->id);
        } catch (const ActivityStoreError& error) {
            if (error.errorCase() != ActivityStoreError::Case::fileSystem)
                throw;
        }
        if (bytes)
            image = AppshotImage::fitting(*bytes);
    }
    if (image)
        output.image = AppshotOutput::Image { image->width(), image->height(), image->mimeType() };
    else
        output.imageUnavailable = imageGapName(event->appshot);
    if (!output.record.content)
        output.textUnavailable = textGapName(event->appshot);

    cancellation.check();
    output.historyRevision = revision;
    output.sourceNotice = MCPPrompts::appshotNotice;
    MCPToolResult answer = result(output.encoded());
    if (image) {
        answer.content.prepend(
            MCPToolResult::Content { MCPToolResult::Content::Type::image, {}, image->data(), image->mimeType() });
    }
    completionCheck(access, *store, revision);
    return answer;
}

} // namespace zorvik
