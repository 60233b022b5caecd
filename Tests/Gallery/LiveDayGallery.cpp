#include "GalleryRegistry.h"

#include "Recording/ActivityService.h"
#include "Theme.h"
#include "Timeline/HourlyActivityView.h"
#include "Timeline/LiveDayViewController.h"
#include "Timeline/TimelineCalendarViewController.h"
#include "Timeline/TimelineHeaderView.h"

#include "ActivityStore.h"
#include "DayCalendar.h"
#include "DiagnosticLog.h"
#include "UserDefaults.h"
#include "GallerySupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

ActivityEvent event(const QString& id, Instant at, ActivityKind kind, const QString& app, const QString& name,
                    std::optional<QString> title)
{
    ActivityEvent result;
    result.id = id;
    result.occurredAt = at;
    result.kind = kind;
    result.context = { app, name, std::move(title), std::nullopt };
    result.count = 1;
    return result;
}

/// A day of work `daysAgo` days back, from 8:40 to the early afternoon.
void seedDay(ActivityStore& store, int daysAgo)
{
    const DayCalendar calendar;
    const Instant day = calendar.startOfDay(Clock::system()->now(), -daysAgo);
    const QString prefix = QStringLiteral("D%1-").arg(daysAgo);
    struct Item {
        double hour;
        ActivityKind kind;
        const char* app;
        const char* name;
        const char* title;
    };
    const Item items[] = {
        { 8.7, ActivityKind::appActivated, "org.mozilla.firefox", "Firefox", "Inbox — Mail" },
        { 9.1, ActivityKind::windowChanged, "org.gnome.TextEditor", "Text Editor", "quarterly-report.md" },
        { 9.6, ActivityKind::contentChanged, "org.gnome.TextEditor", "Text Editor", "quarterly-report.md — edited" },
        { 10.2, ActivityKind::appActivated, "org.gnome.Builder", "Builder", "timeline.cpp — Zorvik" },
        { 10.9, ActivityKind::windowChanged, "org.gnome.Builder", "Builder", "header.cpp — Zorvik" },
        { 11.5, ActivityKind::appActivated, "org.mozilla.firefox", "Firefox", "Budget dashboard" },
        { 13.3, ActivityKind::appActivated, "org.mozilla.Thunderbird", "Thunderbird", "Re: Budget review" },
        { 14.1, ActivityKind::windowChanged, "org.gnome.TextEditor", "Text Editor", "notes.md" },
    };
    int index = 0;
    for (const Item& item : items) {
        // Today's work ends a few minutes ago, whatever the hour.
        const Instant at = daysAgo == 0 ? Clock::system()->now() - (14.2 - item.hour) * 3600 : day + item.hour * 3600;
        if (daysAgo == 0 && !calendar.isSameDay(at, day))
            continue;
        store.append(event(prefix + QString::number(index++), at, item.kind, QString::fromLatin1(item.app),
                           QString::fromLatin1(item.name), QString::fromUtf8(item.title)));
    }
    const Instant momentAt = daysAgo == 0 ? Clock::system()->now() - 3 * 3600 : day + 11.2 * 3600;
    ActivityEvent moment = event(prefix + QStringLiteral("M"), momentAt, ActivityKind::moment,
                                 QStringLiteral("zorvik.manual"), QStringLiteral("Personal note"), std::nullopt);
    moment.note = QStringLiteral("Move the budget review after the board call.");
    if (calendar.isSameDay(moment.occurredAt, day))
        store.append(moment);
}

ActivityService& seededService()
{
    static ActivityService* service = [] {
        static UserDefaults defaults(gallery::folder("live-day").filePath("defaults.conf"));
        auto* result = new ActivityService(false, defaults, QUrl::fromLocalFile(gallery::folder("live-day").filePath("activity.sqlite")),
                                           gallery::log(), false);
        gallery::waitFor([result] { return result->store() != nullptr; });
        if (result->store()) {
            seedDay(*result->store(), 0);
            seedDay(*result->store(), 9);
        }
        return result;
    }();
    return *service;
}

/// The Timeline tab as the panel hosts it, `daysAgo` days back.
std::unique_ptr<QWidget> liveDay(int daysAgo)
{
    auto panel = std::make_unique<QWidget>();
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel.get());
    layout->setContentsMargins(12, 12, 12, 12);
    auto* screen = new LiveDayViewController(seededService(), gallery::log());
    layout->addWidget(screen);
    screen->setSelectedTab(1);
    screen->setActive(true);
    if (daysAgo)
        screen->selectTimelineDay(DayCalendar().startOfDay(Clock::system()->now(), -daysAgo));
    gallery::waitFor([screen] { return !screen->history().isLoading() && screen->history().snapshot().has_value(); });
    return panel;
}

std::unique_ptr<QWidget> header()
{
    auto panel = std::make_unique<QWidget>();
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel.get());
    layout->setContentsMargins(12, 4, 12, 12);
    auto* view = new TimelineHeaderView;
    const Instant now = Clock::system()->now();
    const DayCalendar calendar;
    view->update(calendar.startOfDay(now, -2), now);
    QList<int> counts = { 0, 0, 0, 0, 0, 0, 0, 0, 6, 14, 22, 9, 3, 12, 18, 7, 2, 0, 0, 0, 0, 0, 0, 0 };
    CaptureCoverage coverage;
    coverage.gaps = { { calendar.startOfDay(now, -2) + 12.25 * 3600, calendar.startOfDay(now, -2) + 12.75 * 3600,
                        CaptureGapReason::paused } };
    view->updateActivity(counts, coverage, std::nullopt);
    view->highlight(14);
    layout->addWidget(view);
    return panel;
}

std::unique_ptr<QWidget> calendarPopover()
{
    auto panel = std::make_unique<QWidget>();
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel.get());
    layout->setContentsMargins(12, 12, 12, 12);
    const Instant now = Clock::system()->now();
    auto* calendar = new TimelineCalendarViewController(DayCalendar().startOfDay(now, -3), now, DayCalendar());
    layout->addWidget(calendar);
    return panel;
}

} // namespace

ZORVIK_GALLERY_STATE("live-day-today", QSize(432, 728), [] { return liveDay(0); });
ZORVIK_GALLERY_STATE("live-day-nine-days-back", QSize(432, 728), [] { return liveDay(9); });
ZORVIK_GALLERY_STATE("timeline-header", QSize(432, 220), header);
ZORVIK_GALLERY_STATE("timeline-calendar", QSize(252, 0), calendarPopover);
