#include "Home/ActivityOverviewWidget.h"
#include "Home/ClampedTextLabel.h"
#include "Home/SavedMomentsWidget.h"

#include "ApplicationIcons.h"
#include "ElidedLabel.h"
#include "HomeWidgetHeading.h"
#include "Motion.h"

#include "ContentSnapshot.h"

#include <QAction>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

ActivityEvent event(const QString& id, ActivityKind kind, const QString& app, const QString& name,
                    std::optional<QString> title = std::nullopt, std::optional<QString> note = std::nullopt)
{
    ActivityEvent result;
    result.id = id;
    result.occurredAt = 1'780'000'000;
    result.kind = kind;
    result.context.applicationID = app;
    result.context.applicationName = name;
    result.context.windowTitle = title;
    result.note = note;
    return result;
}

ActivityEvent moment(const QString& id, std::optional<QString> note = QString("Note %1"))
{
    if (note && note->contains("%1"))
        note = note->arg(id);
    return event(id, ActivityKind::moment, "org.gnome.TextEditor", "Text Editor", std::nullopt, note);
}

ActivityEvent withContent(ActivityEvent result)
{
    result.content = ContentSnapshot("captured", 1, false, ContentLimits::automatic);
    return result;
}

QString trailing(QWidget& widget)
{
    auto* heading = widget.findChild<HomeWidgetHeading*>();
    return heading && heading->trailingLabel() ? heading->trailingLabel()->text() : QString();
}

QStringList rowIDs(QWidget& widget, const QString& prefix)
{
    QStringList ids;
    for (QWidget* child : widget.findChildren<QWidget*>()) {
        if (child->objectName().startsWith(prefix))
            ids.append(child->objectName().mid(prefix.size()));
    }
    return ids;
}

} // namespace

TEST(HomeWidgetText, MomentTextFallsBackInOrder)
{
    struct Case {
        ActivityEvent event;
        QString expected;
    } cases[] = {
        {event("1", ActivityKind::moment, "a", "App", "Title", "  kept note \n"), "kept note"},
        {event("2", ActivityKind::moment, "a", "App", " Title ", " \n\t"), " Title "},
        {event("3", ActivityKind::moment, "a", "App", "", std::nullopt), "App"},
        {event("4", ActivityKind::moment, "zorvik.manual", "Zorvik", std::nullopt, " "), "Personal note"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(SavedMomentsWidget::primaryText(test.event), test.expected) << test.event.id.toStdString();
    EXPECT_EQ(SavedMomentsWidget::sourceName(cases[3].event), "Personal note");
    EXPECT_EQ(SavedMomentsWidget::sourceName(cases[0].event), "App");
}

TEST(SavedMomentsWidget, ShowsTheLimitAndTogglesAll)
{
    Motion::setReduceMotionOverride(true);
    const QString longNote = QString("word ").repeated(200);
    QList<ActivityEvent> moments = {moment("a", longNote), withContent(moment("b")), moment("c")};
    SavedMomentsWidget widget(moments, QDate(2026, 5, 12), 2);
    widget.resize(400, 600);
    widget.show();
    EXPECT_EQ(trailing(widget), "3 moments");
    EXPECT_EQ(rowIDs(widget, "overview-moment-"), (QStringList{"a", "b"}));
    auto* toggle = widget.findChild<QToolButton*>("overview-toggle-moments");
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->text(), "Show more");
    auto* first = widget.findChild<ClampedTextLabel*>("moment-text");
    QTest::qWait(0);
    EXPECT_TRUE(first->isClamped());
    EXPECT_EQ(first->toolTip(), longNote.trimmed());
    EXPECT_EQ(widget.findChildren<QPushButton*>("moment-read").size(), 1);

    toggle->click();
    QTest::qWait(0);
    EXPECT_TRUE(widget.showsAll());
    EXPECT_EQ(rowIDs(widget, "overview-moment-"), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(widget.findChild<QToolButton*>("overview-toggle-moments")->text(), "Show less");
    EXPECT_FALSE(widget.findChild<ClampedTextLabel*>("moment-text")->isClamped());

    // New moments of the same day keep the list open, also after the day was
    // reloaded from nothing (a deleted moment); another day collapses it.
    widget.update(moments, QDate(2026, 5, 12), 2);
    EXPECT_TRUE(widget.showsAll());
    const QList<ActivityEvent> left = moments.mid(0, 2) + QList<ActivityEvent>{moment("d")};
    widget.update({}, std::nullopt, 2);
    widget.update(left, QDate(2026, 5, 12), 2);
    EXPECT_TRUE(widget.showsAll()) << "deleting a moment closed the list";
    widget.update({}, std::nullopt, 2);
    widget.update(moments, QDate(2026, 5, 13), 2);
    EXPECT_FALSE(widget.showsAll());
    EXPECT_EQ(rowIDs(widget, "overview-moment-").size(), 2);

    widget.update(moments, QDate(2026, 5, 13), 3);
    EXPECT_FALSE(widget.findChild<QToolButton*>("overview-toggle-moments"));
    Motion::setReduceMotionOverride(std::nullopt);
}

TEST(SavedMomentsWidget, EmptyAndActions)
{
    SavedMomentsWidget empty({}, std::nullopt, 1);
    EXPECT_EQ(trailing(empty), "0 moments");
    EXPECT_TRUE(rowIDs(empty, "overview-moment-").isEmpty());
    EXPECT_FALSE(empty.findChild<QToolButton*>("overview-toggle-moments"));

    SavedMomentsWidget widget({withContent(moment("a"))}, QDate(2026, 5, 12), 1);
    EXPECT_EQ(trailing(widget), "1 moment");
    QStringList calls;
    widget.onInspect = [&](const ActivityEvent& e) { calls.append("inspect " + e.id); };
    widget.onDelete = [&](const ActivityEvent& e) {
        calls.append("delete " + e.id);
        widget.update({}, QDate(2026, 5, 12), 1);
    };
    widget.findChild<QPushButton*>("moment-read")->click();
    auto* actions = widget.findChild<QToolButton*>("moment-actions");
    EXPECT_EQ(actions->accessibleName(), "Moment actions");
    QAction* remove = actions->menu()->findChild<QAction*>("moment-delete");
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->text(), "Delete this event");
    remove->trigger();
    QTest::qWait(0);
    EXPECT_EQ(calls, (QStringList{"inspect a", "delete a"}));
    EXPECT_TRUE(rowIDs(widget, "overview-moment-").isEmpty());
}

// The ellipsis opens the moment's menu, whose one item deletes: it is drawn
// apart from ordinary items, in the destructive red.
TEST(SavedMomentsWidget, TheMomentMenusDeleteItemIsDrawnAsDestructive)
{
    SavedMomentsWidget widget({ moment("a") }, QDate(2026, 5, 12), 1);
    widget.resize(360, 160);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    auto* actions = widget.findChild<QToolButton*>("moment-actions");
    ASSERT_TRUE(actions);
    QImage shown;
    QRect item;
    // The menu runs a loop of its own while it is open: it is read, then closed, from inside.
    QTimer::singleShot(0, &widget, [&] {
        QMenu* menu = actions->menu();
        if (!menu || !menu->isVisible())
            return;
        QAction* remove = menu->findChild<QAction*>("moment-delete");
        item = remove ? menu->actionGeometry(remove) : QRect();
        shown = menu->grab().toImage();
        menu->close();
    });
    QTest::mouseClick(actions, Qt::LeftButton);
    ASSERT_FALSE(shown.isNull()) << "no menu opened";
    ASSERT_FALSE(item.isEmpty());
    // The reddest pixel of the item's text.
    double reddest = 0;
    QColor reddestColor;
    for (int y = item.top(); y <= item.bottom(); ++y)
        for (int x = item.left(); x <= item.right(); ++x) {
            const QColor color = shown.pixelColor(x, y);
            if (color.redF() - color.greenF() > reddest) {
                reddest = color.redF() - color.greenF();
                reddestColor = color;
            }
        }
    EXPECT_GT(reddest, 0.4) << "the item's text is not red: " << reddestColor.name().toStdString();
}

TEST(ActivityOverviewWidget, GroupsSortAndName)
{
    QList<ActivityEvent> events;
    for (int index = 0; index < 7; ++index) {
        events.append(event(QString("b%1").arg(index), ActivityKind::appActivated, "org.b", "Bee"));
        events.append(event(QString("a%1").arg(index), ActivityKind::windowChanged, "org.a", index ? "Later" : "Ant"));
    }
    events.append(event("m", ActivityKind::moment, "org.z", "Zed"));
    events.append(event("n1", ActivityKind::appActivated, "zorvik.manual", "Zorvik"));
    events.append(event("n2", ActivityKind::appActivated, "zorvik.manual", "Zorvik"));
    const QList<ActivityOverviewWidget::ApplicationGroup> expected = {
        {"org.a", "Ant", 7}, {"org.b", "Bee", 7}, {"zorvik.manual", "Personal note", 2}};
    EXPECT_EQ(ActivityOverviewWidget::groups(events), expected);

    struct Limit {
        int limit;
        int columns;
        int cells;
    } limits[] = {{1, 1, 1}, {4, 4, 3}, {8, 4, 3}};
    for (const Limit& test : limits) {
        ActivityOverviewWidget widget(events, {}, test.limit, {});
        EXPECT_EQ(widget.state(), ActivityOverviewWidget::State::applications);
        EXPECT_EQ(trailing(widget), "3 apps");
        auto* grid = widget.findChild<QWidget*>("application-grid");
        ASSERT_TRUE(grid);
        auto* layout = static_cast<QGridLayout*>(grid->layout());
        EXPECT_EQ(layout->columnCount(), test.columns) << test.limit;
        EXPECT_EQ(rowIDs(widget, "application-").filter("org.").size() + rowIDs(widget, "application-").filter("zorvik").size(),
                  test.cells)
            << test.limit;
        bool footer = false;
        for (QLabel* label : widget.findChildren<QLabel*>())
            footer |= label->text() == "From the latest 17 records";
        EXPECT_TRUE(footer);
    }

    // One application with one record is counted in the singular.
    ActivityOverviewWidget single({events.first()}, {}, 4, {});
    EXPECT_EQ(trailing(single), "1 app");
    auto* cell = single.findChild<QWidget*>("application-org.b");
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->accessibleName(), "Bee, 1 event");
    QStringList texts;
    for (QLabel* label : single.findChildren<QLabel*>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains("1 event")) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("From the latest 1 record")) << texts.join(" | ").toStdString();
}

TEST(ActivityOverviewWidget, EightGroupsFillTwoRowsOfFour)
{
    QList<ActivityEvent> events;
    for (int index = 0; index < 9; ++index)
        events.append(event(QString::number(index), ActivityKind::appActivated, QString("org.app%1").arg(index), "App"));
    ActivityOverviewWidget widget(events, {}, 8, {});
    auto* layout = static_cast<QGridLayout*>(widget.findChild<QWidget*>("application-grid")->layout());
    EXPECT_EQ(layout->count(), 8);
    EXPECT_EQ(layout->rowCount(), 2);
    EXPECT_EQ(trailing(widget), "9 apps");
}

TEST(ActivityOverviewWidget, MomentsAndEmptyStates)
{
    QList<ActivityEvent> moments;
    for (int index = 5; index >= 1; --index)
        moments.append(moment(QString("m%1").arg(index)));
    moments[4] = withContent(moments[4]);
    QList<ActivityEvent> clicked;
    ActivityOverviewWidget widget(moments, moments, 1, [&](const ActivityEvent& e) { clicked.append(e); });
    EXPECT_EQ(widget.state(), ActivityOverviewWidget::State::moments);
    EXPECT_EQ(trailing(widget), "5 clips");
    EXPECT_FALSE(widget.findChild<QWidget*>("application-grid"));
    EXPECT_EQ(rowIDs(widget, "overview-clip-"), QStringList{"m1"});
    auto* clip = widget.findChild<QPushButton*>("overview-clip-m1");
    EXPECT_EQ(clip->toolTip(), "Read captured text");
    EXPECT_TRUE(clip->findChild<QWidget*>("clip-chevron"));
    clip->click();
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0].id, "m1");

    EXPECT_EQ(ActivityOverviewWidget::clips(moments, 2).size(), 2);
    EXPECT_EQ(ActivityOverviewWidget::clips(moments, 2)[0].id, "m2");
    ActivityOverviewWidget plain({}, {moment("x", " ")}, 4, {});
    auto* plainClip = plain.findChild<QPushButton*>("overview-clip-x");
    EXPECT_EQ(plainClip->toolTip(), "Text Editor");
    EXPECT_FALSE(plainClip->findChild<QWidget*>("clip-chevron"));
    EXPECT_EQ(trailing(plain), "1 clip");

    ActivityOverviewWidget empty({}, {}, 4, {});
    EXPECT_EQ(empty.state(), ActivityOverviewWidget::State::empty);
    EXPECT_EQ(trailing(empty), "0 apps");
    EXPECT_FALSE(empty.findChild<QWidget*>("application-grid"));
}

TEST(ActivityOverviewWidget, LooksIconsUpThroughDesktopEntries)
{
    QTemporaryDir data;
    QDir(data.path()).mkpath("applications");
    QDir(data.path()).mkpath("icons");
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QString iconPath = data.filePath("icons/footsteps-test.png");
    ASSERT_TRUE(image.save(iconPath));
    QFile entry(data.filePath("applications/org.example.Footsteps.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Footsteps\nIcon=" + iconPath.toUtf8() + "\n");
    entry.close();
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    ApplicationIcons::resetCache();

    ActivityOverviewWidget widget({event("1", ActivityKind::appActivated, "org.example.Footsteps", "Footsteps"),
                                   event("2", ActivityKind::appActivated, "org.example.Missing", "Missing")},
                                  {}, 4, {});
    QList<QLabel*> icons = widget.findChildren<QLabel*>("application-icon");
    ASSERT_EQ(icons.size(), 2);
    EXPECT_FALSE(icons[0]->property("placeholder").toBool());
    EXPECT_EQ(icons[0]->pixmap().toImage().pixelColor(14, 14), QColor(Qt::red));
    EXPECT_TRUE(icons[1]->property("placeholder").toBool());
    EXPECT_EQ(icons[0]->size(), QSize(28, 28));

    // A program installed while the card exists shows its icon the next time
    // the card comes on screen: each icon looks its own up, past any table.
    widget.show();
    QFile later(data.filePath("applications/org.example.Missing.desktop"));
    ASSERT_TRUE(later.open(QIODevice::WriteOnly));
    later.write("[Desktop Entry]\nType=Application\nName=Missing\nIcon=" + iconPath.toUtf8() + "\n");
    later.close();
    EXPECT_TRUE(icons[1]->property("placeholder").toBool());
    widget.hide();
    widget.show();
    EXPECT_FALSE(icons[1]->property("placeholder").toBool());
    EXPECT_EQ(icons[1]->pixmap().toImage().pixelColor(14, 14), QColor(Qt::red));

    qputenv("XDG_DATA_HOME", previous);
    ApplicationIcons::resetCache();
}
