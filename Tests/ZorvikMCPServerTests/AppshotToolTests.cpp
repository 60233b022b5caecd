#include "ActivityStore.h"
#include "AppshotTestImages.h"
#include "EventID.h"
#include "Files.h"
#include "MCPAccessStore.h"
#include "MCPHistoryTools.h"
#include "Prompts/MCPPrompts.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

using namespace zorvik;
using namespace zorvik::test;

namespace {

constexpr Instant now = 1772450000.0;

class AppshotTool : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString databasePath = root.path() + QStringLiteral("/activity.sqlite");
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(now);
    ActivityStore store { QUrl::fromLocalFile(databasePath), ActivityStore::AccessMode::readWrite };

    void SetUp() override { MCPAccessStore(root.path()).save(true, false); }

    MCPToolResult call(const std::optional<QString>& id = std::nullopt) const
    {
        QJsonObject arguments;
        if (id)
            arguments.insert(QStringLiteral("id"), *id);
        const MCPHistoryTools tools(databasePath, MCPAccessStore(root.path()), std::nullopt, clock);
        return tools.call(QStringLiteral("zorvik_get_appshot"), arguments);
    }

    static QJsonObject output(const MCPToolResult& result)
    {
        EXPECT_FALSE(result.isError) << result.text().toStdString();
        return QJsonDocument::fromJson(result.text().toUtf8()).object();
    }

    QString appendAppshot(Instant at, Appshot metadata, const std::optional<QByteArray>& image,
                          const std::optional<QString>& text = std::nullopt)
    {
        ActivityEvent event;
        event.id = EventID::make();
        event.occurredAt = at;
        event.kind = ActivityKind::appshot;
        event.context.applicationID = QStringLiteral("org.gnome.TextEditor");
        event.context.applicationName = QStringLiteral("Text Editor");
        event.context.windowTitle = QStringLiteral("Notes");
        if (text)
            event.content = ContentSnapshot(*text, 4, false, ContentLimits::appshot);
        event.appshot = metadata;
        store.appendAppshot(event, image);
        return event.id;
    }

    QString appendImageAppshot(Instant at, const QByteArray& image, int width, int height)
    {
        Appshot metadata;
        metadata.imageWidth = width;
        metadata.imageHeight = height;
        return appendAppshot(at, metadata, image, QStringLiteral("Shopping list: apples"));
    }
};

} // namespace

TEST_F(AppshotTool, AnswersWithTheImageFirstThenTheRecord)
{
    const QString id = appendImageAppshot(now - 60, jpeg(2560, 1600), 2560, 1600);
    for (const std::optional<QString>& argument : { std::optional<QString>(), std::optional<QString>(id) }) {
        const MCPToolResult result = call(argument);
        ASSERT_EQ(result.content.size(), 2);
        EXPECT_EQ(result.content[0].type, MCPToolResult::Content::Type::image);
        EXPECT_EQ(result.content[0].mimeType, QStringLiteral("image/jpeg"));
        const std::optional<DecodedImage> decoded = decode(result.content[0].data);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->size, QSize(1568, 980));

        const QJsonObject answer = output(result);
        EXPECT_EQ(answer.keys(), (QStringList { "historyRevision", "image", "record", "sourceNotice" }));
        EXPECT_TRUE(result.text().startsWith(QStringLiteral("{\"record\":{\"id\":\"") + id));
        EXPECT_EQ(answer[u"image"].toObject(),
                  (QJsonObject { { "width", 1568 }, { "height", 980 }, { "mimeType", "image/jpeg" } }));
        // The appshot's own text is shared even while app text sharing is off.
        EXPECT_EQ(answer[u"record"].toObject()[u"content"].toString(), QStringLiteral("Shopping list: apples"));
        EXPECT_EQ(answer[u"sourceNotice"].toString(), MCPPrompts::appshotNotice);
    }
}

TEST_F(AppshotTool, ExplainsAMissingImageOrText)
{
    Appshot withoutPermission;
    withoutPermission.imageGap = Appshot::Gap::permissionNeeded;
    withoutPermission.textGap = Appshot::Gap::permissionNeeded;
    Appshot failedText;
    failedText.imageGap = Appshot::Gap::failed;
    failedText.textGap = Appshot::Gap::failed;
    Appshot noGaps;
    const QString permission = appendAppshot(now - 500, withoutPermission, std::nullopt);
    const QString failed = appendAppshot(now - 400, failedText, std::nullopt);
    const QString plain = appendAppshot(now - 300, noGaps, std::nullopt);
    const QString removed = appendImageAppshot(now - 200, jpeg(640, 400), 640, 400);
    const QString corrupt = appendImageAppshot(now - 100, jpeg(640, 400), 640, 400);
    const QString png = appendImageAppshot(now - 50, encoded(patternImage(640, 400), "PNG"), 640, 400);
    // Files that are no image to read: a named pipe would block, /dev/zero never ends.
    const QString pipe = appendImageAppshot(now - 40, jpeg(640, 400), 640, 400);
    const QString endless = appendImageAppshot(now - 30, jpeg(640, 400), 640, 400);
    for (const QString& id : { pipe, endless })
        Files::removeIfExists(store.appshotImageURL(id)->toLocalFile());
    ASSERT_EQ(::mkfifo(QFile::encodeName(store.appshotImageURL(pipe)->toLocalFile()).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), store.appshotImageURL(endless)->toLocalFile()));

    Files::removeIfExists(store.appshotImageURL(removed)->toLocalFile());
    const QString corruptPath = store.appshotImageURL(corrupt)->toLocalFile();
    const QByteArray whole = *store.appshotImage(corrupt);
    Files::writeAtomically(corruptPath, whole.left(whole.size() / 2));

    const struct {
        QString id;
        std::optional<QString> imageUnavailable;
        std::optional<QString> textUnavailable;
    } cases[] = {
        { permission, "permission_needed", "permission_needed" },
        { failed, "failed", "failed" },
        { plain, "missing", "empty" },
        { removed, "missing", std::nullopt },
        { corrupt, "missing", std::nullopt },
        { png, std::nullopt, std::nullopt },
        { pipe, "missing", std::nullopt },
        { endless, "missing", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const MCPToolResult result = call(c.id);
        const QJsonObject answer = output(result);
        EXPECT_EQ(result.content.size(), c.imageUnavailable ? 1 : 2);
        EXPECT_EQ(answer.contains(u"image"), !c.imageUnavailable);
        EXPECT_EQ(answer.value(u"imageUnavailable").toString(), c.imageUnavailable.value_or(QString()));
        EXPECT_EQ(answer.value(u"textUnavailable").toString(), c.textUnavailable.value_or(QString()));
        if (!c.imageUnavailable) {
            const std::optional<DecodedImage> decoded = decode(result.content[0].data);
            ASSERT_TRUE(decoded);
            EXPECT_EQ(decoded->format, QByteArray("jpeg"));
        }
    }
}

TEST_F(AppshotTool, FindsNoAppshotOutsideTheBoundOrOfAnotherKind)
{
    EXPECT_EQ(call().text(), MCPPrompts::noAppshot);

    ActivityEvent moment;
    moment.id = EventID::make();
    moment.occurredAt = now - 10;
    moment.kind = ActivityKind::windowChanged;
    moment.context.applicationID = QStringLiteral("org.mozilla.firefox");
    moment.context.applicationName = QStringLiteral("Firefox");
    store.append(moment);
    const QString future = appendImageAppshot(now + 1, jpeg(320, 200), 320, 200);

    EXPECT_EQ(call(moment.id).text(), MCPPrompts::noAppshot);
    EXPECT_EQ(call(future).text(), MCPPrompts::noAppshot);
    EXPECT_EQ(call().text(), MCPPrompts::noAppshot);
    EXPECT_EQ(call(QStringLiteral("no-such-event")).text(), MCPPrompts::noAppshot);

    const QString past = appendImageAppshot(now + 0.5, jpeg(320, 200), 320, 200);
    EXPECT_EQ(output(call())[u"record"].toObject()[u"id"].toString(), past);
}
