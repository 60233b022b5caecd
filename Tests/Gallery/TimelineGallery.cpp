// The day timeline: its cells, gap rows, the loading skeleton and whole days.
#include "GalleryRegistry.h"

#include "Recording/AppshotThumbnails.h"
#include "Timeline/CaptureGapLabel.h"
#include "Timeline/TimelineEventCell.h"
#include "Timeline/TimelineGapCell.h"
#include "Timeline/TimelineSkeletonView.h"
#include "Timeline/TimelineSummaryCell.h"
#include "Timeline/TimelineViewController.h"

#include "DayCalendar.h"
#include "L10n.h"
#include "Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {

using namespace zorvik;

const DayCalendar& calendar()
{
    static DayCalendar instance = DayCalendar::system();
    return instance;
}

Instant at(int hour, int minute)
{
    return calendar().instant(2026, 3, 12, hour, minute);
}

QString fixtureAppshot()
{
    return QStringLiteral(ZORVIK_FIXTURES_DIR "/Timeline/appshot.jpg");
}

class Backdrop : public QWidget {
public:
    Backdrop() = default;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgbF(0.105f, 0.103f, 0.095f));
    }
};

ActivityContext context(const QString& id, const QString& name, std::optional<QString> title = std::nullopt)
{
    return ActivityContext{.applicationID = id, .applicationName = name, .windowTitle = std::move(title), .source = {}};
}

ContentSnapshot snapshot(const QString& text)
{
    return ContentSnapshot(text, 4, false, ContentLimits::automatic);
}

QList<ActivityEvent> sampleEvents()
{
    QList<ActivityEvent> events;
    events.append({.id = "moment", .occurredAt = at(16, 42), .kind = ActivityKind::moment,
                   .context = context("org.gnome.TextEditor", "Text Editor", "release-notes.md"),
                   .note = QStringLiteral("Remember to send the draft before the review.")});
    events.append({.id = "appshot", .occurredAt = at(16, 10), .kind = ActivityKind::appshot,
                   .context = context("firefox", "Firefox", "Quarterly planning"),
                   .content = snapshot("Quarterly planning · Goals, owners and dates for the next three months."),
                   .appshot = Appshot{.imageWidth = 1280, .imageHeight = 800, .imageGap = {}, .textGap = {}}});
    events.append({.id = "preview", .occurredAt = at(15, 55), .kind = ActivityKind::contentChanged,
                   .context = context("org.gnome.Terminal", "Terminal", "build — ninja"),
                   .content = snapshot("[412/1290] Building CXX object Sources/ZorvikCore/CMakeFiles/ZorvikCore.dir/ActivityStore.cpp.o\n[413/1290] Linking CXX static library libZorvikCore.a\nAll tests passed.")});
    events.append({.id = "manual", .occurredAt = at(15, 30), .kind = ActivityKind::moment,
                   .context = context("zorvik.manual", ""), .note = QStringLiteral("Lunch with the design team: agreed on the new colours.")});
    events.append({.id = "empty", .occurredAt = at(15, 12), .kind = ActivityKind::windowChanged,
                   .context = context("", "")});
    events.append({.id = "click", .occurredAt = at(15, 5), .kind = ActivityKind::click,
                   .context = context("org.gnome.Nautilus", "Files", "Downloads"), .targetRole = "AXButton"});
    events.append({.id = "input", .occurredAt = at(14, 58), .kind = ActivityKind::inputBurst,
                   .context = context("org.gnome.TextEditor", "Text Editor", "release-notes.md"), .count = 148});
    events.append({.id = "shortcut", .occurredAt = at(14, 51), .kind = ActivityKind::shortcut,
                   .context = context("org.gnome.TextEditor", "Text Editor"), .shortcut = "Ctrl+S"});
    return events;
}

void loadFixtureThumbnail(const ActivityEvent&, TimelineEventCell::ThumbnailCompletion completion)
{
    completion(AppshotThumbnails::thumbnail(fixtureAppshot(), AppshotThumbnails::timelinePixels));
}

std::unique_ptr<QWidget> eventCells(int width)
{
    auto backdrop = std::make_unique<Backdrop>();
    auto* layout = new QVBoxLayout(backdrop.get());
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);
    const QList<ActivityEvent> events = sampleEvents();
    for (qsizetype i = 0; i < events.size(); ++i) {
        auto* cell = new TimelineEventCell;
        cell->loadThumbnail = loadFixtureThumbnail;
        cell->configure(events[i], CaptureGapLabel::time(events[i].occurredAt, calendar()));
        cell->setFirst(i == 0);
        cell->setLast(i == events.size() - 1);
        cell->setFixedSize(width, cell->layoutContent(width, false));
        layout->addWidget(cell);
    }
    layout->addStretch(1);
    return backdrop;
}

QList<ActivityContext> applications(int count)
{
    const QList<ActivityContext> all{
        context("firefox", "Firefox"), context("org.gnome.TextEditor", "Text Editor"),
        context("org.gnome.Terminal", "Terminal"), context("org.gnome.Nautilus", "Files"),
        context("zorvik.manual", ""), context("thunderbird", "Thunderbird"), context("code", "Code"),
        context("org.gnome.Calendar", "Calendar"), context("libreoffice-calc", "Calc"),
        context("gimp", "GIMP"), context("org.gnome.Settings", "Settings"), context("vlc", "VLC")};
    return all.mid(0, count);
}

TimelineSummary summary(int startHour, int startMinute, int minutes, bool inProgress, bool skill, int icons)
{
    TimelineSummary value;
    value.startedAt = at(startHour, startMinute);
    value.endedAt = value.startedAt + minutes * 60;
    value.id = QString::number(qint64(value.startedAt)) + "-" + QString::number(minutes * 60);
    value.isInProgress = inProgress;
    value.title = inProgress ? QStringLiteral("Recording in progress") : QStringLiteral("Drafted the release notes and checked the build");
    value.body = inProgress ? QString()
                            : QStringLiteral("Wrote the summary of changes in Text Editor, ran the test suite in Terminal and "
                                       "compared the figures with last week's planning page.");
    value.applications = applications(icons);
    value.sourceEventIDs = {"a", "b", "c"};
    if (skill) {
        value.skillSuggestion = TimelineSkillSuggestion{
            .name = "release-notes-check",
            .description = QStringLiteral("Collect the merged changes, draft the release notes and run the checks before "
                                    "publishing them."),
            .rationale = QStringLiteral("You did these steps three times this week."),
            .steps = {"Collect", "Draft", "Check"},
            .sourceEventIDs = {"a", "b"}};
    }
    return value;
}

std::unique_ptr<QWidget> summaryCells(int width)
{
    auto backdrop = std::make_unique<Backdrop>();
    auto* layout = new QVBoxLayout(backdrop.get());
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);
    const QList<TimelineSummary> summaries{summary(17, 0, 30, true, false, 3), summary(16, 30, 30, false, false, 4),
                                           summary(16, 0, 30, false, true, 2), summary(15, 30, 30, false, false, 11)};
    for (qsizetype i = 0; i < summaries.size(); ++i) {
        auto* cell = new TimelineSummaryCell;
        cell->configure(summaries[i], CaptureGapLabel::time(summaries[i].startedAt, calendar()),
                        CaptureGapLabel::time(summaries[i].endedAt, calendar()));
        cell->setFirst(i == 0);
        cell->setLast(i == summaries.size() - 1);
        cell->setFixedSize(width, cell->layoutContent(width, false));
        layout->addWidget(cell);
    }
    layout->addStretch(1);
    return backdrop;
}

QList<CaptureCoverage::Gap> sampleGaps()
{
    return {{at(13, 40), at(15, 20), CaptureGapReason::paused},
            {at(12, 5), at(12, 50), CaptureGapReason::screenLocked},
            {at(22, 0), calendar().startOfNextDay(at(12, 0)), CaptureGapReason::stopped},
            {at(2, 0), at(7, 30), CaptureGapReason::sleep},
            {at(9, 10), at(9, 25), CaptureGapReason::permissionMissing}};
}

std::unique_ptr<QWidget> gapRows()
{
    auto backdrop = std::make_unique<Backdrop>();
    auto* layout = new QVBoxLayout(backdrop.get());
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);
    for (const CaptureCoverage::Gap& gap : sampleGaps()) {
        auto* cell = new TimelineGapCell;
        cell->configure(gap, calendar());
        cell->setFixedSize(396, cell->rowHeight(396));
        layout->addWidget(cell);
    }
    layout->addStretch(1);
    return backdrop;
}

std::unique_ptr<QWidget> skeleton(int rows, bool failed, bool progress)
{
    auto backdrop = std::make_unique<Backdrop>();
    auto* view = new TimelineSkeletonView(backdrop.get());
    view->setGeometry(0, 0, 396, 600);
    view->setRowCount(rows);
    view->setProgress(progress ? 2 : 0, progress ? 8 : 0);
    if (failed)
        view->showFailure(L10n::tr(QStringLiteral("Summaries could not be loaded. Please try again.")), [] {});
    return backdrop;
}

std::unique_ptr<QWidget> timeline(const std::function<void(TimelineViewController&)>& fill)
{
    auto backdrop = std::make_unique<Backdrop>();
    auto* controller = new TimelineViewController(backdrop.get(), calendar());
    controller->setGeometry(18, 18, 396, 692);
    controller->loadAppshotThumbnail = loadFixtureThumbnail;
    fill(*controller);
    return backdrop;
}

} // namespace

ZORVIK_GALLERY_STATE("timeline-event-cells-396", QSize(396, 1060), [] { return eventCells(396); });
ZORVIK_GALLERY_STATE("timeline-event-cells-300", QSize(300, 1160), [] { return eventCells(300); });
ZORVIK_GALLERY_STATE("timeline-summary-cells-396", QSize(396, 640), [] { return summaryCells(396); });
ZORVIK_GALLERY_STATE("timeline-summary-cells-300", QSize(300, 760), [] { return summaryCells(300); });
ZORVIK_GALLERY_STATE("timeline-gap-rows", QSize(396, 240), [] { return gapRows(); });
ZORVIK_GALLERY_STATE("timeline-skeleton-1", QSize(396, 120), [] { return skeleton(1, false, false); });
ZORVIK_GALLERY_STATE("timeline-skeleton-4", QSize(396, 310), [] { return skeleton(4, false, true); });
ZORVIK_GALLERY_STATE("timeline-skeleton-8", QSize(396, 580), [] { return skeleton(8, false, true); });
ZORVIK_GALLERY_STATE("timeline-skeleton-failure", QSize(396, 360), [] { return skeleton(4, true, true); });
ZORVIK_GALLERY_STATE("timeline-summary-day", QSize(432, 728), [] {
    return timeline([](TimelineViewController& controller) {
        QList<ActivityEvent> moments = sampleEvents();
        controller.updateSummaries({summary(17, 0, 30, true, false, 3), summary(16, 30, 30, false, false, 4),
                                    summary(16, 0, 30, false, true, 2), summary(15, 30, 30, false, false, 11)},
                                   at(12, 0), moments, sampleGaps(), false);
    });
});
ZORVIK_GALLERY_STATE("timeline-raw-day", QSize(432, 728), [] {
    return timeline([](TimelineViewController& controller) {
        controller.updateEvents(sampleEvents(), {{at(16, 20), at(16, 40), CaptureGapReason::screenLocked}}, false);
    });
});
ZORVIK_GALLERY_STATE("timeline-empty-summary", QSize(432, 400), [] {
    return timeline([](TimelineViewController& controller) { controller.updateSummaries({}, at(12, 0), {}, {}, true); });
});
ZORVIK_GALLERY_STATE("timeline-empty-raw", QSize(432, 400), [] {
    return timeline([](TimelineViewController& controller) { controller.updateEvents({}, {}, true); });
});
ZORVIK_GALLERY_STATE("timeline-loading", QSize(432, 728), [] {
    return timeline([](TimelineViewController& controller) {
        controller.updateSummaries({}, at(12, 0), {}, {}, true);
        controller.setLoading(true, 6, [] {});
        controller.setLoadingProgress(2, 6);
    });
});
