#include "ActivityServiceTestSupport.h"

#include "Appshots/CapturedContentWindowController.h"
#include "Appshots/CapturedImageView.h"

#include "Appshot.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace zorvik;
using namespace zorvik::test;

namespace {

QByteArray jpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 60, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

QString labelText(QWidget& window, const char* name)
{
    auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

} // namespace

class CapturedContentWindowTest : public ActivityServiceTest {
protected:
    ActivityEvent appshot(const QString& id, std::optional<Appshot> metadata, bool withText = true,
                          const QString& app = QStringLiteral("org.gnome.TextEditor"))
    {
        ActivityEvent event = storeEvent(id, clock->now(), ActivityKind::appshot, app);
        event.appshot = metadata;
        if (withText)
            event.content = ContentSnapshot(QStringLiteral("Draft 👩‍👩‍👧 text"), 7, false, ContentLimits::appshot);
        return event;
    }

    /// Stores the appshot (with an image when its metadata names sizes) and returns it as stored.
    ActivityEvent stored(const ActivityEvent& event)
    {
        std::optional<ActivityEvent> result;
        const bool hasImage = event.appshot && event.appshot->hasImage();
        service->saveAppshot(event, hasImage ? std::optional(jpeg(40, 30)) : std::nullopt,
                             [&](auto saved) { result = saved; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(event);
    }
};

TEST_F(CapturedContentWindowTest, AnAppshotShowsItsImageOrWhyThereIsNone)
{
    makeService();
    const Appshot withImage { 40, 30, std::nullopt, std::nullopt };
    const Appshot screenshotRefused { std::nullopt, std::nullopt, Appshot::Gap::permissionNeeded, std::nullopt };
    const Appshot captureFailed { std::nullopt, std::nullopt, Appshot::Gap::failed, Appshot::Gap::empty };
    const Appshot noGap { std::nullopt, std::nullopt, std::nullopt, std::nullopt };
    struct Case {
        const char* name;
        Appshot metadata;
        bool withText;
        bool image;
        QString imageGap;
        QString textLine;
    };
    const Case cases[] = {
        { "image", withImage, true, true, "<none>", "12 characters · 7 nodes" },
        { "screenshot refused", screenshotRefused, true, false, "No image: the screenshot was refused or isn't available",
          "12 characters · 7 nodes" },
        { "nothing captured", captureFailed, false, false, "No image: the window couldn't be captured",
          "No text: the app exposed nothing readable" },
        { "no gap named", noGap, false, false, "<none>", "<none>" },
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only an appshot with an image needs to be stored for the window to find its file.
        const ActivityEvent given = appshot(QStringLiteral("S%1").arg(++index), c.metadata, c.withText);
        const ActivityEvent event = c.image ? stored(given) : given;
        CapturedContentWindowController window(event, *service);
        EXPECT_EQ(window.windowTitle(), "Appshot · Zorvik");
        EXPECT_EQ(window.size(), QSize(680, 760));
        auto* image = window.findChild<CapturedImageView*>();
        ASSERT_EQ(image != nullptr, c.image);
        if (image) {
            EXPECT_EQ(image->accessibleName(), "Window image of Text Editor");
            EXPECT_TRUE(waitUntil([image] { return !image->image().isNull(); }));
            EXPECT_EQ(image->image().size(), QSize(40, 30));
        }
        EXPECT_EQ(labelText(window, "imageGapLine"), c.imageGap);
        EXPECT_EQ(labelText(window, "textLine"), c.textLine);
    }
}

TEST_F(CapturedContentWindowTest, BeforeTheHistoryOpensAnAppshotHasNoImageButShowsItsGap)
{
    makeService(false);
    ASSERT_EQ(service->store(), nullptr);
    ActivityEvent event = appshot("S1", Appshot { 40, 30, Appshot::Gap::permissionNeeded, std::nullopt });
    event.context.applicationID = "zorvik.manual";
    CapturedContentWindowController window(event, *service);
    EXPECT_EQ(window.findChild<CapturedImageView*>(), nullptr);
    EXPECT_EQ(labelText(window, "imageGapLine"), "No image: the screenshot was refused or isn't available");
    EXPECT_EQ(labelText(window, "applicationLine"), "Personal note");
}

TEST_F(CapturedContentWindowTest, AMomentWithoutTextAndATruncatedSnapshot)
{
    makeService();
    ActivityEvent moment = storeEvent("M1", clock->now(), ActivityKind::moment, "zorvik.manual");
    moment.context.windowTitle.reset();
    moment.note = "Call the bank";
    CapturedContentWindowController window(moment, *service);
    EXPECT_EQ(window.windowTitle(), "Captured text · Zorvik");
    EXPECT_EQ(window.size(), QSize(600, 560));
    EXPECT_EQ(labelText(window, "applicationLine"), "Personal note");
    EXPECT_EQ(labelText(window, "windowTitleLine"), "<none>");
    EXPECT_EQ(labelText(window, "textLine"), "0 characters · 0 nodes");
    auto* text = window.findChild<QPlainTextEdit*>("capturedText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), "No text saved.");
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->accessibleName(), "Captured app text");

    ActivityEvent content = contentEvent("C1", clock->now(), "abc");
    content.content = ContentSnapshot("abc", 300, true, ContentLimits::automatic);
    CapturedContentWindowController partial(content, *service);
    EXPECT_EQ(labelText(partial, "textLine"), "3 characters · 300 nodes · Partial snapshot (capture limit reached)");
    EXPECT_EQ(labelText(partial, "windowTitleLine"), "notes.md");
    EXPECT_EQ(partial.findChild<QPlainTextEdit*>("capturedText")->toPlainText(), "abc");

    // One of each is counted in the singular.
    ActivityEvent single = contentEvent("C2", clock->now(), "a");
    single.content = ContentSnapshot("a", 1, false, ContentLimits::automatic);
    CapturedContentWindowController one(single, *service);
    EXPECT_EQ(labelText(one, "textLine"), "1 character · 1 node");
}

TEST_F(CapturedContentWindowTest, TheWindowClosesWhenItsEventOrAllHistoryIsDeleted)
{
    makeService();
    const ActivityEvent shown = stored(appshot("S1", Appshot { 40, 30, std::nullopt, std::nullopt }));
    const ActivityEvent other = stored(appshot("S2", Appshot { 40, 30, std::nullopt, std::nullopt }));

    CapturedContentWindowController window(shown, *service);
    window.show();
    auto* image = window.findChild<CapturedImageView*>();
    ASSERT_TRUE(waitUntil([image] { return !image->image().isNull(); }));

    // A deletion announced by another controller is not this window's concern.
    ActivityService elsewhere(true, defaults, std::nullopt, log, true);
    Q_EMIT elsewhere.didDelete(shown.id);
    service->deleteEvent(other);
    settle();
    EXPECT_TRUE(window.isVisible());

    service->deleteEvent(shown);
    settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.findChild<QPlainTextEdit*>("capturedText")->toPlainText().isEmpty());
    EXPECT_TRUE(image->image().isNull());

    CapturedContentWindowController moment(storeEvent("M1", clock->now(), ActivityKind::moment), *service);
    moment.show();
    service->clearHistory();
    settle();
    EXPECT_FALSE(moment.isVisible());
}

TEST_F(CapturedContentWindowTest, CtrlWAndEscapeCloseTheWindow)
{
    makeService();
    for (const auto& [key, modifiers] : { std::pair { Qt::Key_W, Qt::ControlModifier },
                                          std::pair { Qt::Key_Escape, Qt::NoModifier } }) {
        CapturedContentWindowController window(storeEvent("M1", clock->now(), ActivityKind::moment), *service);
        window.present();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, key, modifiers);
        EXPECT_FALSE(window.isVisible()) << key;
    }
}
