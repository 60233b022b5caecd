#include "ActivityServiceTestSupport.h"

#include "Timeline/DayOverviewViewController.h"

#include "ActionButton.h"
#include "ContentActionButton.h"
#include "ElidedLabel.h"

#include "DayHistoryState.h"
#include "HistoryRepository.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace zorvik;
using namespace zorvik::test;

namespace {

/// The texts of a card's direct rows: labels as they are, rows of several labels joined by " | ".
QStringList cardTexts(QWidget* card)
{
    QStringList texts;
    for (QObject* child : card->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget)
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts.append(label->text());
            continue;
        }
        QStringList parts;
        for (QLabel* label : widget->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            parts.append(label->text());
        texts.append(parts.join(" | "));
    }
    return texts;
}

ActivityEvent appEvent(const QString& id, Instant at, const QString& app, const QString& name)
{
    ActivityEvent event = storeEvent(id, at, ActivityKind::appActivated, app);
    event.context.applicationName = name;
    return event;
}

} // namespace

TEST(DayOverview, AbsentSnapshotShowsBothEmptyTexts)
{
    DayOverviewViewController overview{ DayCalendar() };
    overview.update(std::nullopt, false);
    EXPECT_EQ(cardTexts(overview.moments()),
              QStringList({ "Moments worth keeping · 0 recent",
                            "A breakthrough, an unfinished thought, a next step. Add a note with the plus in Timeline." }));
    EXPECT_EQ(cardTexts(overview.apps()),
              QStringList({ "Around your day · 0 apps",
                            "App and window changes will appear here. Add a moment to keep the progress behind them." }));
}

TEST(DayOverview, RanksTheTopFiveApplicationsWithTiesByIdentifier)
{
    DayHistorySnapshot day;
    const QList<std::pair<QString, int>> apps = {
        { "org.gnome.Calendar", 1 }, { "org.mozilla.firefox", 4 }, { "org.gnome.Terminal", 3 },
        { "com.slack.Slack", 3 },    { "org.gnome.Nautilus", 2 },  { "org.gimp.GIMP", 1 }, { "code", 5 },
    };
    int n = 0;
    for (const auto& [app, count] : apps)
        for (int i = 0; i < count; ++i, ++n)
            day.events.append(appEvent(QStringLiteral("e%1").arg(n), 1000 - n, app, app.section('.', -1)));
    // The name of a group is its first listed event's, even when a later one differs.
    day.events.append(appEvent("renamed", 1, "code", "Code - OSS"));
    ActivityEvent moment = storeEvent("m", 900, ActivityKind::moment);
    moment.note = "shipped";
    day.events.append(moment);
    day.moments.append(moment);

    DayOverviewViewController overview{ DayCalendar() };
    overview.update(day, false);
    EXPECT_EQ(cardTexts(overview.apps()), QStringList({
                                              "Around your day · 7 apps",
                                              "code | 6 events",
                                              "firefox | 4 events",
                                              "Slack | 3 events",
                                              "Terminal | 3 events",
                                              "Nautilus | 2 events",
                                              "Counts reflect the latest 21 events.",
                                          }));

    // One application with one event is counted in the singular.
    DayHistorySnapshot single;
    single.events.append(appEvent("one", 1000, "org.gnome.Terminal", "Terminal"));
    overview.update(single, false);
    EXPECT_EQ(cardTexts(overview.apps()),
              QStringList({ "Around your day · 1 app", "Terminal | 1 event", "Counts reflect the latest 1 event." }));
}

TEST(DayOverview, MomentRowsShowNoteExcerptAndTheirActions)
{
    DayHistorySnapshot day;
    ActivityEvent note{ .id = "n", .occurredAt = 1000, .kind = ActivityKind::moment,
                        .context = { .applicationID = "zorvik.manual", .applicationName = "Zorvik" },
                        .note = QString() };
    ActivityEvent captured = contentEvent("c", 900, QString(300, QLatin1Char('a')), "Plan.odt");
    captured.kind = ActivityKind::moment;
    captured.note = "next: send the draft";
    day.moments = { note, captured };
    day.events = day.moments;

    DayOverviewViewController overview{ DayCalendar() };
    std::optional<QString> inspected, deleted;
    overview.onInspect = [&](const ActivityEvent& e) { inspected = e.id; };
    overview.onDelete = [&](const ActivityEvent& e) { deleted = e.id; };
    overview.update(day, false);
    // All moments: no application rows.
    EXPECT_EQ(cardTexts(overview.apps()).value(0), "Around your day · 0 apps");

    const QList<QWidget*> rows = overview.moments()->findChildren<QWidget*>("day-overview-event");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0)->findChild<ElidedLabel*>("day-overview-detail")->text(), "Personal note");
    EXPECT_EQ(rows.at(0)->findChild<QLabel*>("day-overview-note"), nullptr);
    EXPECT_EQ(rows.at(1)->findChild<QLabel*>("day-overview-note")->text(), "next: send the draft");
    EXPECT_EQ(rows.at(1)->findChild<QLabel*>("day-overview-captured")->text(), QString(240, QLatin1Char('a')));
    EXPECT_EQ(rows.at(1)->findChild<ElidedLabel*>("day-overview-detail")->text(), "Text Editor · Plan.odt");

    overview.resize(396, 600);
    overview.show();
    QApplication::processEvents();
    QTest::mouseClick(rows.at(1)->findChild<ContentActionButton*>("day-overview-inspect"), Qt::LeftButton);
    QTest::mouseClick(rows.at(0)->findChild<ActionButton*>("day-overview-delete"), Qt::LeftButton);
    EXPECT_EQ(inspected, "c");
    EXPECT_EQ(deleted, "n");
}

TEST(DayOverview, EventRowsShowTheTimelineTitleApplicationAndTimeInTheirZone)
{
    // Titles come from the timeline rows (every kind is in their table), so
    // a shortcut stored as empty text reads empty here too. Times read in the
    // overview's calendar, not the system zone.
    const DayCalendar kathmandu(QStringLiteral("Asia/Kathmandu"));
    ActivityEvent shortcut = storeEvent("s", kathmandu.instant(2026, 5, 12, 9, 5), ActivityKind::shortcut);
    shortcut.shortcut = "";
    ActivityEvent keys = storeEvent("k", kathmandu.instant(2026, 5, 12, 23, 59), ActivityKind::inputBurst);
    keys.count = 42;
    ActivityEvent note = storeEvent("n", kathmandu.instant(2026, 5, 12, 0, 0), ActivityKind::appActivated,
                                    "zorvik.manual");
    note.context.windowTitle.reset();
    DayHistorySnapshot day;
    day.moments = { shortcut, keys, note };
    day.events = day.moments;

    DayOverviewViewController overview(kathmandu);
    overview.update(day, false);
    const QList<QWidget*> rows = overview.moments()->findChildren<QWidget*>("day-overview-event");
    ASSERT_EQ(rows.size(), 3);
    struct Shown {
        QString title, time, detail;
    };
    const QList<Shown> shown = {
        { "", "09:05", "Text Editor · notes.md" },
        { "Input activity · 42 key presses", "23:59", "Text Editor · notes.md" },
        { "Switched to Personal note", "00:00", "Personal note" },
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // The header's labels come first: the title, then the time.
        const QList<QLabel*> labels = rows.at(i)->findChildren<QLabel*>();
        ASSERT_GE(labels.size(), 2);
        EXPECT_EQ(labels.at(0)->text(), shown.at(i).title);
        EXPECT_EQ(labels.at(1)->text(), shown.at(i).time);
        EXPECT_EQ(rows.at(i)->findChild<ElidedLabel*>("day-overview-detail")->text(), shown.at(i).detail);
    }
}

class DayOverviewHistoryTest : public ActivityServiceTest {};

TEST_F(DayOverviewHistoryTest, RebuildsOnlyTheCardWhoseDayDataChanged)
{
    makeService();
    const Instant now = clock->now();
    service->store()->append(appEvent("a", now - 300, "org.gnome.Terminal", "Terminal"));
    service->store()->append(appEvent("b", now - 200, "org.mozilla.firefox", "Firefox"));
    DayHistoryState day(service->historyRepository(), now, calendar, 500, 0, log);
    DayOverviewViewController overview(calendar);
    overview.resize(396, 300);
    overview.show();
    QObject::connect(&day, &DayHistoryState::changed, [&] {
        if (!day.isLoading())
            overview.update(day.snapshot(), false);
    });
    day.selectDay(now);
    ASSERT_TRUE(waitUntil([&] { return day.snapshot().has_value() && !day.isLoading(); }, 5000));
    const QPointer<QLabel> momentsTitle = overview.moments()->findChild<QLabel*>();
    const QPointer<QLabel> appsTitle = overview.apps()->findChild<QLabel*>();
    EXPECT_EQ(cardTexts(overview.apps()).value(0), "Around your day · 2 apps");

    // The same day again: neither card is rebuilt.
    overview.update(day.snapshot(), false);
    EXPECT_FALSE(momentsTitle.isNull());
    EXPECT_FALSE(appsTitle.isNull());

    // A new event: only the applications card is rebuilt.
    service->store()->append(appEvent("c", now - 100, "org.gnome.Nautilus", "Files"));
    day.refresh();
    ASSERT_TRUE(waitUntil([&] { return day.snapshot() && day.snapshot()->events.size() == 3 && !day.isLoading(); }, 5000));
    QApplication::processEvents();
    EXPECT_FALSE(momentsTitle.isNull());
    EXPECT_TRUE(appsTitle.isNull());
    EXPECT_EQ(cardTexts(overview.apps()).value(0), "Around your day · 3 apps");

    // Reset scrolls back to the top even without a rebuild.
    overview.resize(396, 60);
    QApplication::processEvents();
    QScrollBar* bar = overview.scroll()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_GT(bar->value(), 0);
    overview.update(day.snapshot(), true);
    EXPECT_EQ(bar->value(), 0);
}

// The cards sit on the panel's surface: the scroll area fills neither its body nor its viewport.
TEST(DayOverview, ListShowsThePanelThrough)
{
    DayOverviewViewController overview{ DayCalendar() };
    overview.update(std::nullopt, false);
    auto* scroll = overview.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->widget()->autoFillBackground());
    EXPECT_FALSE(scroll->viewport()->autoFillBackground());
}
