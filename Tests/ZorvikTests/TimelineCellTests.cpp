// The timeline's cells, the skeleton, application icons and appshot thumbnails.
#include "KitTestSupport.h"

#include "ActionButton.h"
#include "ApplicationIcons.h"
#include "ContentActionButton.h"
#include "Theme.h"
#include "Recording/AppshotThumbnails.h"
#include "Timeline/TimelineCellStyle.h"
#include "Timeline/TimelineEventCell.h"
#include "Timeline/TimelineSkeletonView.h"
#include "Timeline/TimelineSummaryCell.h"
#include "Timeline/TimelineWrappingLabel.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

ActivityEvent appshot(const QString& id, std::optional<qint64> width, std::optional<qint64> height)
{
    return ActivityEvent{.id = id, .occurredAt = 1778580000, .kind = ActivityKind::appshot,
                         .context = {.applicationID = "firefox", .applicationName = "Firefox", .windowTitle = {}, .source = {}},
                         .appshot = Appshot{.imageWidth = width, .imageHeight = height, .imageGap = {}, .textGap = {}}};
}

TimelineSummary summary(int applications, bool inProgress = false)
{
    TimelineSummary value;
    value.id = "1778580000-1800";
    value.startedAt = 1778580000;
    value.endedAt = value.startedAt + 1800;
    value.title = "Wrote";
    value.body = inProgress ? QString() : QStringLiteral("Body");
    value.isInProgress = inProgress;
    for (int i = 0; i < applications; ++i)
        value.applications.append({.applicationID = QString("app.%1").arg(i), .applicationName = "App", .windowTitle = {}, .source = {}});
    value.sourceEventIDs = {"e1"};
    return value;
}

} // namespace

TEST(TimelineEventCell, DescribesEachKindWithItsTitleAndSymbol)
{
    struct Case {
        ActivityEvent event;
        const char* title;
        const char* symbol;
    };
    // The day overview's event rows take their titles and symbols from here too.
    const ActivityContext manual{.applicationID = "zorvik.manual", .applicationName = "", .windowTitle = {}, .source = {}};
    const ActivityContext editor{.applicationID = "org.gnome.TextEditor", .applicationName = "Text Editor",
                                 .windowTitle = {}, .source = {}};
    const QList<Case> cases{
        {{.kind = ActivityKind::appActivated, .context = manual}, "Switched to Personal note", "app"},
        {{.kind = ActivityKind::appActivated, .context = editor}, "Switched to Text Editor", "app"},
        {{.kind = ActivityKind::windowChanged, .context = editor}, "Window changed", "macwindow"},
        {{.kind = ActivityKind::contentChanged}, "Content updated", "text.alignleft"},
        {{.kind = ActivityKind::moment}, "A moment saved", "bookmark.fill"},
        {{.kind = ActivityKind::shortcut, .shortcut = QString("")}, "", "command"},
        {{.kind = ActivityKind::shortcut}, "Keyboard shortcut", "command"},
        {{.kind = ActivityKind::shortcut, .shortcut = QString("Ctrl+S")}, "Ctrl+S", "command"},
        {{.kind = ActivityKind::click, .targetRole = QString("AXButton")}, "Clicked a button", "cursorarrow.click"},
        {{.kind = ActivityKind::click, .targetRole = QString("AXLink")}, "Clicked", "cursorarrow.click"},
        {{.kind = ActivityKind::click}, "Clicked", "cursorarrow.click"},
        {{.kind = ActivityKind::drag}, "Dragged", "hand.draw"},
        {{.kind = ActivityKind::inputBurst, .count = 0}, "Input activity · 0 key presses", "keyboard"},
        {{.kind = ActivityKind::inputBurst, .count = 1}, "Input activity · 1 key press", "keyboard"},
        {{.kind = ActivityKind::inputBurst, .count = 42}, "Input activity · 42 key presses", "keyboard"},
        {{.kind = ActivityKind::submit}, "Pressed Return", "return"},
        {{.kind = ActivityKind::appshot}, "Appshot", "camera.viewfinder"},
    };
    for (const Case& c : cases) {
        const auto [title, symbol] = TimelineEventCell::description(c.event);
        EXPECT_EQ(title, QString::fromUtf8(c.title)) << c.title;
        EXPECT_EQ(symbol, QString::fromUtf8(c.symbol)) << c.title;
    }
    EXPECT_EQ(TimelineEventCell::displayName(manual), "Personal note");
    EXPECT_EQ(TimelineEventCell::displayName(editor), "Text Editor");
}

TEST(TimelineEventCell, ShowsOnlyTheBlocksAnEventHasAndSizesTheThumbnail)
{
    struct Size {
        qint64 width, height;
        int content;
        QSize expected;
    };
    for (const Size& s : {Size{1920, 1080, 300, {220, 123}}, Size{1000, 4000, 300, {35, 140}},
                          Size{1920, 1080, 100, {100, 56}}, Size{0, 1080, 300, {0, 0}}})
        EXPECT_EQ(TimelineEventCell::thumbnailSize(appshot("a", s.width, s.height), s.content), s.expected);

    TimelineEventCell cell;
    cell.configure(ActivityEvent{.id = "x", .kind = ActivityKind::windowChanged}, "09:00");
    EXPECT_TRUE(cell.contextLabel()->isHidden());
    EXPECT_TRUE(cell.inspectButton()->isHidden());
    EXPECT_TRUE(cell.thumbnailView()->isHidden());
    EXPECT_EQ(cell.accessibleName(), "09:00, Window changed, ");
    const int bare = cell.layoutContent(396, false);

    cell.configure(appshot("shot", std::nullopt, 800), "09:00");
    EXPECT_TRUE(cell.thumbnailView()->isHidden());
    EXPECT_FALSE(cell.inspectButton()->isHidden());
    EXPECT_EQ(cell.inspectButton()->text(), "View appshot");

    cell.configure(appshot("shot", 1920, 1080), "09:00");
    EXPECT_FALSE(cell.thumbnailView()->isHidden());
    EXPECT_EQ(cell.layoutContent(396, false), cell.layoutContent(396, true)); // measuring lays out alike
    EXPECT_GE(cell.layoutContent(396, false), bare + 8 + 123); // context line and thumbnail
}

TEST(TimelineEventCell, IgnoresAThumbnailThatArrivesAfterTheCellWasReused)
{
    TimelineEventCell cell;
    std::vector<TimelineEventCell::ThumbnailCompletion> pending;
    int requests = 0;
    cell.loadThumbnail = [&](const ActivityEvent&, TimelineEventCell::ThumbnailCompletion completion) {
        ++requests;
        pending.push_back(std::move(completion));
    };
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);

    cell.configure(appshot("first", 100, 100), "09:00");
    cell.configure(appshot("second", 100, 100), "09:01");
    ASSERT_EQ(pending.size(), 2u);
    pending[0](image);
    EXPECT_FALSE(cell.hasThumbnailImage());
    pending[1](image);
    EXPECT_TRUE(cell.hasThumbnailImage());

    // The same event and time text again: nothing to redo, the image is there.
    cell.configure(appshot("second", 100, 100), "09:01");
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(cell.hasThumbnailImage());
    // A new time text rebuilds the cell and asks again.
    cell.configure(appshot("second", 100, 100), "09:02");
    EXPECT_EQ(requests, 3);
    EXPECT_FALSE(cell.hasThumbnailImage());
}

TEST(TimelineEventCell, DeleteAndInspectReportTheShownEvent)
{
    TimelineEventCell cell;
    cell.configure(appshot("shot", 10, 10), "09:00");
    cell.deleteButton()->click(); // no handler: nothing happens
    QStringList seen;
    cell.onDelete = [&](const ActivityEvent& e) { seen << "delete " + e.id; };
    cell.onInspect = [&](const ActivityEvent& e) { seen << "inspect " + e.id; };
    cell.deleteButton()->click();
    cell.inspectButton()->click();
    EXPECT_EQ(seen, (QStringList{"delete shot", "inspect shot"}));
    EXPECT_EQ(cell.deleteButton()->accessibleName(), "Delete Appshot at 09:00");
}

namespace {

/// The ink `label` lays down at `size` (the sum of its pixels' alpha).
qint64 inkOf(QWidget& label, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label.render(&image, QPoint(), QRegion(QRect(QPoint(), size)), QWidget::DrawChildren);
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qAlpha(image.pixel(x, y));
    return ink;
}

} // namespace

// A web address as the window title or the note is one word longer than
// the row: it breaks inside, within the row, and all of it shows; the
// captured text keeps its four lines.
TEST(TimelineEventCell, AWordLongerThanTheRowWrapsInsideItInsteadOfRunningPastTheEdge)
{
    const QString url = QStringLiteral("https://docs.example.com/document/d/"
                                       "1aB2cD3eF4gH5iJ6kL7mN8oP9qR0sT1uV2wX3yZ4aB5cD6eF7gH8iJ9kL0mN1oP2qR3sT4uV5wX6yZ7"
                                       "aB8cD9eF0gH1iJ2kL3mN4oP5qR6sT7uV8wX9yZ0/edit");
    ActivityEvent event { .id = "long", .occurredAt = 1778580000, .kind = ActivityKind::contentChanged,
                          .context = { "firefox", "Firefox", url, std::nullopt }, .note = url };
    event.content = ContentSnapshot(url + QLatin1Char(' ') + url, 3, false, ContentLimits::automatic);
    const int width = 396;
    TimelineEventCell cell;
    cell.configure(event, "09:00");
    cell.resize(width, cell.layoutContent(width, false));
    cell.layoutContent(width, true);

    for (QLabel* label : { cell.contextLabel(), cell.noteLabel() }) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_LE(label->geometry().right(), width - 12);
        // As much ink as the same label lays down on one line with room to
        // spare: nothing is cut.
        const QSize frame = label->size();
        const qint64 shown = inkOf(*label, frame);
        label->resize(4000, frame.height());
        ASSERT_GT(QFontMetrics(label->font()).horizontalAdvance(label->text()), 2 * frame.width());
        const qint64 whole = inkOf(*label, label->size());
        label->resize(frame);
        EXPECT_GT(shown, whole * 97 / 100) << shown << " of " << whole;
    }
    const QFontMetrics metrics(cell.previewLabel()->font());
    EXPECT_GE(cell.previewLabel()->height(), 4 * metrics.height());
    EXPECT_LE(cell.previewLabel()->height(), 4 * metrics.lineSpacing());
    // The row's height is what it shows.
    EXPECT_EQ(TimelineEventCell::measuredHeight(event, width), cell.height());
}

// The note and the captured text take a selection: a double click takes a
// word, a drag any part, and the copy key puts it on the clipboard.
TEST(TimelineEventCell, TheNoteTakesASelectionThatTheCopyKeyCopies)
{
    QWidget window;
    auto* cell = new TimelineEventCell(&window);
    cell->configure(ActivityEvent { .id = "note", .occurredAt = 1778580000, .kind = ActivityKind::moment,
                                    .context = { "zorvik.manual", "Personal note", std::nullopt, std::nullopt },
                                    .note = QStringLiteral("Budget review with finance") },
                    "09:00");
    window.resize(396, 200);
    cell->resize(396, cell->layoutContent(396, false));
    cell->layoutContent(396, true);
    test::showActive(window);
    auto* note = qobject_cast<TimelineWrappingLabel*>(cell->noteLabel());
    ASSERT_NE(note, nullptr);
    const QFontMetrics metrics(note->font());
    const int middle = metrics.height() / 2;

    QTest::mouseDClick(note, Qt::LeftButton, Qt::NoModifier, QPoint(metrics.horizontalAdvance("Bud"), middle));
    EXPECT_EQ(note->selectedText(), "Budget");

    const QPoint from(metrics.horizontalAdvance("Budget "), middle);
    const QPoint to(metrics.horizontalAdvance("Budget review"), middle);
    QTest::mousePress(note, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(note, to);
    QTest::mouseRelease(note, Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_EQ(note->selectedText(), "review");
    QTest::keyClick(note, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "review");

    // A title takes no selection: the press goes on to the row.
    auto* title = qobject_cast<TimelineWrappingLabel*>(cell->titleLabel());
    ASSERT_NE(title, nullptr);
    QTest::mouseDClick(title, Qt::LeftButton);
    EXPECT_TRUE(title->selectedText().isEmpty());
}

// With the focus, the note's caret moves and selects as a text field's does.
TEST(TimelineEventCell, TheNotesSelectionFollowsTheKeys)
{
    QWidget window;
    auto* cell = new TimelineEventCell(&window);
    cell->configure(ActivityEvent { .id = "note", .occurredAt = 1778580000, .kind = ActivityKind::moment,
                                    .context = { "zorvik.manual", "Personal note", std::nullopt, std::nullopt },
                                    .note = QStringLiteral("Budget review with finance") },
                    "09:00");
    window.resize(396, 200);
    cell->resize(396, cell->layoutContent(396, false));
    cell->layoutContent(396, true);
    test::showActive(window);
    auto* note = qobject_cast<TimelineWrappingLabel*>(cell->noteLabel());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->focusPolicy(), Qt::StrongFocus);
    const struct {
        const char* name;
        QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        const char* selected;
        int caret;
    } cases[] = {
        { "a character", { { Qt::Key_Right, Qt::ShiftModifier } }, "B", 1 },
        { "a word", { { Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier } }, "Budget ", 7 },
        { "to the end", { { Qt::Key_End, Qt::ShiftModifier } }, "Budget review with finance", 26 },
        { "back from the end",
          { { Qt::Key_End, Qt::NoModifier }, { Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier } },
          "finance", 19 },
        { "collapsed by an arrow", { { Qt::Key_End, Qt::ShiftModifier }, { Qt::Key_Left, Qt::NoModifier } }, "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        note->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(note, Qt::Key_Home);
        for (const auto& [key, modifiers] : c.keys)
            QTest::keyClick(note, key, modifiers);
        EXPECT_EQ(note->selectedText(), QString::fromUtf8(c.selected));
        EXPECT_EQ(note->cursorPosition(), c.caret);
        EXPECT_EQ(note->property("hasSelectedText").toBool(), *c.selected != 0);
    }
}

TEST(TimelineSummaryCell, StacksItsBlocksAndWrapsIconsTenToARowAtContentWidth300)
{
    TimelineSummaryCell cell;
    TimelineSummary titleOnly = summary(0, true);
    titleOnly.sourceEventIDs.clear();
    cell.configure(titleOnly, "09:00", "09:00");
    EXPECT_EQ(cell.layoutContent(396, false), 63);
    EXPECT_TRUE(cell.endLabel()->isHidden());
    EXPECT_TRUE(cell.inspectButton()->isHidden());

    TimelineSummary many = summary(11);
    many.applications.append(many.applications.first()); // a repeated id adds no icon
    cell.configure(many, "09:00", "09:30");
    ASSERT_EQ(cell.iconViews().size(), 11);
    cell.layoutContent(396, true); // content width 300
    EXPECT_EQ(cell.iconViews()[9]->geometry().topLeft(), cell.iconViews()[0]->geometry().topLeft() + QPoint(261, 0));
    EXPECT_EQ(cell.iconViews()[10]->geometry().topLeft(), cell.iconViews()[0]->geometry().topLeft() + QPoint(0, 29));
    EXPECT_EQ(cell.inspectButton()->text(), "View details");

    cell.configure(summary(2), "09:00", "09:30");
    EXPECT_EQ(cell.iconViews().size(), 2);

    TimelineSummary skilled = summary(1);
    skilled.skillSuggestion = TimelineSkillSuggestion{.name = "n", .description = "d", .rationale = "r", .steps = {},
                                                      .sourceEventIDs = {}};
    cell.configure(skilled, "09:00", "09:30");
    EXPECT_FALSE(cell.skillCard()->isHidden());
    int skills = 0;
    cell.onInspectSkill = [&](const TimelineSummary&) { ++skills; };
    cell.skillButton()->click();
    EXPECT_EQ(skills, 1);
    skilled.isInProgress = true;
    cell.configure(skilled, "09:00", "09:30");
    EXPECT_TRUE(cell.skillCard()->isHidden());
    EXPECT_EQ(cell.inspectButton()->text(), "View records");
    skilled.isInProgress = false;
    skilled.sourceEventIDs.clear();
    cell.configure(skilled, "09:00", "09:30");
    EXPECT_TRUE(cell.skillCard()->isHidden());
}

class TimelineSkeleton : public test::MotionFixture {};

TEST_F(TimelineSkeleton, ClampsRowsCountsProgressAndRunsTheLatestRetry)
{
    TimelineSkeletonView view;
    EXPECT_EQ(view.rows().size(), 4);
    for (const auto& [asked, shown] : {std::pair{0, 1}, {-3, 1}, {12, 8}, {5, 5}}) {
        view.setRowCount(asked);
        EXPECT_EQ(view.rows().size(), shown);
    }
    view.setProgress(7, 5);
    EXPECT_EQ(view.progressLabel()->text(), "Generating period 5 of 5…");
    view.setProgress(0, 5);
    EXPECT_EQ(view.progressLabel()->text(), "Generating period 1 of 5…");
    view.setProgress(0, 0);
    EXPECT_TRUE(view.progressLabel()->text().isEmpty());
    EXPECT_TRUE(view.progressLabel()->isHidden());

    QStringList ran;
    view.showFailure("Broken", [&] { ran << "first"; });
    EXPECT_TRUE(view.isFailed());
    EXPECT_DOUBLE_EQ(view.rowAlpha(), 0.45);
    static_cast<QAbstractButton*>(view.retryButton())->click();
    view.showLoading([&] { ran << "second"; });
    EXPECT_FALSE(view.isFailed());
    EXPECT_DOUBLE_EQ(view.rowAlpha(), 1);
    EXPECT_TRUE(view.failureLabel()->text().isEmpty());
    view.showFailure("Again", [&] { ran << "third"; });
    static_cast<QAbstractButton*>(view.retryButton())->click();
    EXPECT_EQ(ran, (QStringList{"first", "third"}));
}

TEST_F(TimelineSkeleton, PulsesOnlyWhileShownAndNeverWithReducedMotion)
{
    TimelineSkeletonView view;
    view.showLoading({});
    EXPECT_FALSE(view.isPulsing()); // not in a shown window yet
    test::showActive(view);
    EXPECT_TRUE(view.isPulsing());
    view.showFailure("x", {});
    EXPECT_FALSE(view.isPulsing());
    view.hide();
    view.show();
    EXPECT_TRUE(view.isPulsing()); // shown again: pulses, even failed
    view.hide();
    EXPECT_FALSE(view.isPulsing());
    Motion::setReduceMotionOverride(true);
    view.show();
    view.showLoading({});
    EXPECT_FALSE(view.isPulsing());
}

TEST(ApplicationIcons, ReadsTheDesktopEntryOnceAndRemembersMissingApplications)
{
    QTemporaryDir data;
    ASSERT_TRUE(QDir(data.path()).mkpath("applications"));
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    const QString iconPath = data.filePath("writer.png");
    ASSERT_TRUE(picture.save(iconPath));
    QFile entry(data.filePath("applications/org.example.Writer.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Action new]\nIcon=wrong\n[Desktop Entry]\nName=Writer\nIcon = " + iconPath.toUtf8() + "\n");
    entry.close();
    const QByteArray saved = qgetenv("XDG_DATA_DIRS");
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_DIRS", data.path().toUtf8());
    qputenv("XDG_DATA_HOME", data.filePath("none").toUtf8());
    ApplicationIcons::resetCache();

    EXPECT_EQ(ApplicationIcons::desktopEntryIcon("org.example.Writer"), iconPath);
    EXPECT_EQ(ApplicationIcons::desktopEntryIcon("../applications/org.example.Writer"), std::nullopt);
    const std::optional<QPixmap> icon = ApplicationIcons::icon("org.example.Writer");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), QSize(20, 20));
    EXPECT_EQ(icon->toImage().pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_FALSE(ApplicationIcons::icon("zorvik.manual"));
    // A bare icon name the theme does not know, found in the pixmaps folder.
    ASSERT_TRUE(QDir(data.path()).mkpath("pixmaps"));
    ASSERT_TRUE(picture.save(data.filePath("pixmaps/legacy-viewer.png")));
    QFile legacy(data.filePath("applications/legacy.desktop"));
    ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
    legacy.write("[Desktop Entry]\nIcon=legacy-viewer\n");
    legacy.close();
    EXPECT_TRUE(ApplicationIcons::icon("legacy"));
    const int lookups = ApplicationIcons::lookupCount();
    ApplicationIcons::icon("org.example.Writer");
    ApplicationIcons::icon("zorvik.manual");
    EXPECT_EQ(ApplicationIcons::lookupCount(), lookups); // neither is looked up again

    QLabel view;
    ApplicationIcons::configure(view, "zorvik.manual", "Personal note", "bookmark.fill");
    EXPECT_EQ(view.toolTip(), "Personal note");
    EXPECT_FALSE(view.pixmap().toImage().isNull());

    qputenv("XDG_DATA_DIRS", saved);
    qputenv("XDG_DATA_HOME", savedHome);
    ApplicationIcons::resetCache();
}

namespace {

/// Whether `pixmap` shows anything at all.
bool drawsSomething(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

} // namespace

// An icon that resolves to no picture, or whose picture draws nothing, is none:
// a recap's row of icons shows the generic symbol in its place, never a gap.
TEST(ApplicationIcons, AnIconThatResolvesToNothingOrDrawsNothingIsTheGenericOne)
{
    QTemporaryDir data;
    ASSERT_TRUE(QDir(data.path()).mkpath("applications"));
    ASSERT_TRUE(QDir(data.path()).mkpath("pixmaps"));
    const auto entry = [&](const QString& id, const QByteArray& icon) {
        QFile file(data.filePath("applications/" + id + ".desktop"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nIcon=" + icon + "\n");
    };
    QImage clear(32, 32, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    ASSERT_TRUE(clear.save(data.filePath("clear.png")));
    QImage blue(48, 48, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    // As the terminal installs it: only sized pictures beside the name its entry gives.
    ASSERT_TRUE(blue.save(data.filePath("pixmaps/mini.xterm_48x48.png")));
    QFile broken(data.filePath("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    entry("xterm", "mini.xterm");
    entry("org.example.Clear", data.filePath("clear.png").toUtf8());
    entry("org.example.Broken", data.filePath("broken.png").toUtf8());
    const QByteArray saved = qgetenv("XDG_DATA_DIRS");
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_DIRS", data.path().toUtf8());
    qputenv("XDG_DATA_HOME", data.filePath("none").toUtf8());
    ApplicationIcons::resetCache();

    const QImage generic = ApplicationIcons::iconOrFallback("org.example.NotInstalled", "app").toImage();
    ASSERT_TRUE(drawsSomething(QPixmap::fromImage(generic)));
    for (const char* id : { "xterm", "org.example.Clear", "org.example.Broken" }) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(ApplicationIcons::icon(id));
        EXPECT_FALSE(ApplicationIcons::freshIcon(id, 28));
        EXPECT_EQ(ApplicationIcons::iconOrFallback(id, "app").toImage(), generic);
    }

    // The row of a recap that used them and a program that is not installed.
    TimelineSummary recap = summary(0);
    for (const char* id : { "xterm", "org.example.Clear", "org.example.Broken", "org.example.NotInstalled" })
        recap.applications.append({ .applicationID = id, .applicationName = id, .windowTitle = {}, .source = {} });
    TimelineSummaryCell cell;
    cell.configure(recap, "09:00", "09:30");
    ASSERT_EQ(cell.iconViews().size(), 4);
    for (const QLabel* view : cell.iconViews())
        EXPECT_TRUE(drawsSomething(view->pixmap())) << view->toolTip().toStdString() << " left an empty slot";

    qputenv("XDG_DATA_DIRS", saved);
    qputenv("XDG_DATA_HOME", savedHome);
    ApplicationIcons::resetCache();
}

TEST(AppshotThumbnails, TurnsTheImageByItsOrientationTagBeforeScaling)
{
    // Left half red, right half blue; the tag turns it a quarter clockwise, so
    // red ends on top. The inspector window decodes its image the same way.
    QImage picture(80, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QPainter(&picture).fillRect(40, 0, 40, 40, Qt::blue);
    QTemporaryDir folder;
    const QString path = folder.filePath("turned.jpg");
    QImageWriter writer(path, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(picture));
    for (const auto& [maximum, size] : {std::pair{1000, QSize(40, 80)}, std::pair{20, QSize(10, 20)}}) {
        SCOPED_TRACE(maximum);
        const std::optional<QImage> image = AppshotThumbnails::thumbnail(path, maximum);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), size);
        EXPECT_GT(image->pixelColor(size.width() / 2, 1).red(), 200);
        EXPECT_GT(image->pixelColor(size.width() / 2, size.height() - 2).blue(), 200);
    }
}

TEST(ApplicationIcons, FindsEntriesInSubFoldersByTheirDashedIDs)
{
    QTemporaryDir data;
    const auto write = [&](const QString& relative, const QByteArray& icon) {
        const QString path = data.filePath("applications/" + relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile entry(path);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nName=Some App\nIcon=" + icon + "\n");
    };
    write("kde/org.kde.foo.desktop", "in-kde");
    write("kde/six/editor.desktop", "two-deep");
    write("top-level.desktop", "at-the-top");
    write("top/level.desktop", "shadowed");
    write("../secret.desktop", "outside");
    const QByteArray saved = qgetenv("XDG_DATA_DIRS");
    const QByteArray savedHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_DIRS", data.path().toUtf8());
    qputenv("XDG_DATA_HOME", data.filePath("none").toUtf8());

    const std::pair<QString, std::optional<QString>> cases[] = {
        { "kde-org.kde.foo", "in-kde" },
        { "kde-six-editor", "two-deep" },
        { "top-level", "at-the-top" }, // the file at the top comes first
        { "kde-missing", std::nullopt },
        { "kde-..-..-secret", std::nullopt }, // never out of the applications folder
        { "kde", std::nullopt },
    };
    for (const auto& [id, icon] : cases)
        EXPECT_EQ(ApplicationIcons::desktopEntryIcon(id), icon) << id.toStdString();

    qputenv("XDG_DATA_DIRS", saved);
    qputenv("XDG_DATA_HOME", savedHome);
}

TEST(AppshotThumbnails, DecodesAtMost480PixelsOffTheMainThreadAndCachesOnlySuccess)
{
    const QString fixture = QStringLiteral(ZORVIK_FIXTURES_DIR "/Timeline/appshot.jpg");
    const std::optional<QImage> direct = AppshotThumbnails::thumbnail(fixture, 480);
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->size(), QSize(480, 300));
    EXPECT_EQ(AppshotThumbnails::thumbnail(fixture, 2560)->size(), QSize(1280, 800)); // never scaled up

    AppshotThumbnails::clearCache();
    std::optional<QImage> delivered;
    bool done = false;
    AppshotThumbnails::load("shot", fixture, [&](std::optional<QImage> image) {
        delivered = std::move(image);
        done = true;
    });
    EXPECT_FALSE(done); // decoded on the queue, delivered through the event loop
    ASSERT_TRUE(test::waitUntil([&] { return done; }, 5000));
    ASSERT_TRUE(delivered);
    bool hit = false;
    AppshotThumbnails::load("shot", "/nonexistent.jpg", [&](std::optional<QImage> image) { hit = image.has_value(); });
    EXPECT_TRUE(hit); // a cache hit completes in the call

    QTemporaryDir folder;
    const QString broken = folder.filePath("broken.jpg");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a jpeg");
    file.close();
    done = false;
    AppshotThumbnails::load("broken", broken, [&](std::optional<QImage> image) {
        delivered = std::move(image);
        done = true;
    });
    ASSERT_TRUE(test::waitUntil([&] { return done; }, 5000));
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(AppshotThumbnails::cached("broken"));
}

TEST(TimelineCellStyle, RowsAreMeasuredWithTheHeightsTheirLabelsNeed)
{
    // Row heights come from measuring without cells; they must be what the
    // shown labels (selectable ones included) need.
    using Style = TimelineCellStyle::TextStyle;
    const QStringList texts{
        "Short",
        "Revenue grew in the third quarter; the draft lists the figures by region and the open questions.",
        "[412/1290] Building CXX object Sources/ZorvikCore/CMakeFiles/ZorvikCore.dir/ActivityStore.cpp.o\nAll passed.",
        "averyveryverylongwordwithoutanyspacesthatmustbreaksomewhereinthemiddle okay",
        QString::fromUtf8("多行中文文本测试，这是一个很长的句子，用来检查换行是否一致，以及高度是否相同。")};
    for (Style style : {Style::title, Style::plain, Style::selectable}) {
        std::unique_ptr<QLabel> label(TimelineCellStyle::wrappingLabel(style, Theme::secondary()));
        for (const QString& text : texts) {
            label->setText(text);
            for (int width : {100, 204, 304}) {
                EXPECT_EQ(TimelineCellStyle::measureText(text, style, width), TimelineCellStyle::measure(*label, width))
                    << text.toStdString() << " at " << width;
                EXPECT_EQ(TimelineCellStyle::measureText(text, style, width, 2),
                          TimelineCellStyle::measure(*label, width, 2));
            }
        }
    }
}

// In the table's viewport (a view whose text role is not the window's) the cell's
// texts keep their own colours; the times were drawn in the view's text colour.
TEST(TimelineSummaryCell, TextsKeepTheirColoursInsideTheTable)
{
    QAbstractScrollArea table;
    auto* cell = new TimelineSummaryCell(table.viewport());
    cell->configure(summary(2), "09:00", "09:30");
    const std::vector<std::pair<const QLabel*, QColor>> cases {
        { cell->titleLabel(), Theme::text() },
        { cell->bodyLabel(), Theme::secondary() },
        { cell->startLabel(), Theme::secondary() },
        { cell->endLabel(), Theme::muted() },
    };
    for (const auto& [label, colour] : cases) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(label->palette().color(label->foregroundRole()), colour);
    }
}
