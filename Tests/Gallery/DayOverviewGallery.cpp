#include "GalleryRegistry.h"

#include "Timeline/DayOverviewViewController.h"
#include "Timeline/HistorySearchBarView.h"
#include "Timeline/HistorySearchViewController.h"
#include "Timeline/HourlyActivityView.h"

#include "SharedViews.h"

#include "ActivityStore.h"
#include "ContentSnapshot.h"
#include "DayCalendar.h"
#include "HistoryRepository.h"
#include "HistorySearchState.h"
#include "GallerySupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

using gallery::at;

ActivityEvent event(const QString& id, Instant time, ActivityKind kind, const QString& app, const QString& name,
                    const std::optional<QString>& title)
{
    ActivityEvent result;
    result.id = id;
    result.occurredAt = time;
    result.kind = kind;
    result.context = { app, name, title, std::nullopt };
    result.count = 1;
    return result;
}

// ---- Day overview -----------------------------------------------------------

std::unique_ptr<QWidget> overview()
{
    DayHistorySnapshot day;
    day.day = DayCalendar().startOfDay(at(12, 0));
    struct App {
        const char* id;
        const char* name;
        const char* title;
        int count;
    };
    const App apps[] = {
        { "org.mozilla.firefox", "Firefox", "Release checklist — Mozilla Firefox", 9 },
        { "org.gnome.TextEditor", "Text Editor", "quarterly-report.md", 7 },
        { "org.gnome.Terminal", "Terminal", "~/src/zorvik", 5 },
        { "com.slack.Slack", "Slack", "#design", 4 },
        { "org.gnome.Nautilus", "Files", "Documents", 4 },
        { "org.gnome.Calendar", "Calendar", "May 2026", 2 },
        { "org.gimp.GIMP", "GIMP", "banner.xcf", 1 },
    };
    int n = 0;
    for (const App& app : apps)
        for (int i = 0; i < app.count; ++i, ++n)
            day.events.append(event(QStringLiteral("E%1").arg(n), at(17, 50) - n * 400, ActivityKind::windowChanged,
                                    app.id, app.name, QString::fromUtf8(app.title)));

    ActivityEvent moment = event("M1", at(16, 12), ActivityKind::moment, "org.gnome.TextEditor", "Text Editor",
                                 QStringLiteral("quarterly-report.md"));
    moment.note = QStringLiteral("Revenue section is done — next: ask Dana for the hiring numbers.");
    moment.content = ContentSnapshot(QStringLiteral("Quarterly report. Revenue grew 12% over the last quarter, driven "
                                                    "by the new subscription plans. Churn stayed flat at 2.1%, and the "
                                                    "support backlog is down to 40 tickets after the April push."),
                                     12, false, ContentLimits::automatic);
    ActivityEvent note = event("M2", at(11, 5), ActivityKind::moment, "zorvik.manual", "Zorvik", std::nullopt);
    note.note = QStringLiteral("Book the train for Thursday.");
    day.moments = { moment, note };
    day.events.prepend(moment);
    day.events.append(note);

    auto panel = std::make_unique<gallery::Panel>();
    auto* layout = new QVBoxLayout(panel.get());
    layout->setContentsMargins(18, 18, 18, 18);
    auto* view = new DayOverviewViewController(DayCalendar());
    layout->addWidget(view);
    view->update(day, true);
    return panel;
}

// ---- History search -----------------------------------------------------------

/// Search requests that never answer, so the first page stays loading.
class Unanswered final : public HistorySearching {
public:
    void searchHistory(const QString&, const std::optional<QString>&, qint64, const CancellationToken&, QObject*,
                       AsyncCompletion<ActivityPage>) override
    {
    }
};

std::shared_ptr<HistoryRepository> filledHistory()
{
    static std::shared_ptr<HistoryRepository> repository = [] {
        auto result = std::make_shared<HistoryRepository>(QUrl::fromLocalFile(gallery::folder("day-overview").filePath("activity.sqlite")));
        const std::shared_ptr<ActivityStore> store = result->prepare(std::nullopt);
        ActivityEvent report = event("S1", at(16, 40), ActivityKind::contentChanged, "org.gnome.TextEditor",
                                     "Text Editor", QStringLiteral("quarterly-report.md"));
        report.content = ContentSnapshot(
            QStringLiteral("Quarterly report\n\nRevenue grew 12% over the last quarter, driven by the new "
                           "subscription plans. The budget for the third quarter keeps hiring flat; the budget "
                           "review with finance is on Thursday."),
            20, false, ContentLimits::automatic);
        ActivityEvent mail = event("S2", at(14, 5), ActivityKind::windowChanged, "org.mozilla.Thunderbird",
                                   "Thunderbird", QStringLiteral("Re: Budget review — Thursday 10:00"));
        ActivityEvent moment = event("S3", at(11, 20), ActivityKind::moment, "zorvik.manual", "Zorvik", std::nullopt);
        moment.note = QStringLiteral("Move the budget review after the board call.");
        ActivityEvent shot = event("S4", at(9, 42), ActivityKind::appshot, "org.mozilla.firefox", "Firefox",
                                   QStringLiteral("Budget dashboard — Mozilla Firefox"));
        shot.appshot = Appshot{ std::nullopt, std::nullopt, Appshot::Gap::permissionNeeded, std::nullopt };
        for (const ActivityEvent& e : { report, mail, moment })
            store->append(e);
        store->appendAppshot(shot, std::nullopt);
        return result;
    }();
    return repository;
}

/// The search panel over `repository` with `query` typed, once it settled (or not, for loading).
std::unique_ptr<QWidget> search(std::shared_ptr<HistorySearching> repository, const QString& query, bool settle)
{
    auto panel = std::make_unique<gallery::Panel>();
    auto* layout = new QVBoxLayout(panel.get());
    layout->setContentsMargins(18, 18, 18, 14);
    layout->setSpacing(10);
    auto* state = new HistorySearchState(std::move(repository), 50, 0, Scheduler::timer(), panel.get());
    auto* view = new HistorySearchViewController(*state);
    layout->addWidget(view, 1);
    layout->addWidget(view->bar());
    view->setQuery(query);
    if (settle)
        gallery::waitFor([state] { return !state->isLoading(); });
    return panel;
}

// ---- Hourly bars -----------------------------------------------------------

std::unique_ptr<QWidget> hourly()
{
    auto panel = std::make_unique<gallery::Panel>();
    auto* layout = new QVBoxLayout(panel.get());
    layout->setContentsMargins(18, 18, 18, 18);
    auto* view = new HourlyActivityView;
    layout->addWidget(view);
    layout->addStretch(1);
    QList<int> counts = { 0, 0, 0, 0, 0, 0, 0, 2, 18, 42, 35, 12, 3, 20, 47, 0, 26, 9, 4, 0, 0, 0, 0, 0 };
    QList<QList<HourlyCaptureGap>> gaps(24);
    const CaptureCoverage::Gap lunch{ at(12, 30), at(13, 0), CaptureGapReason::paused };
    gaps[12].append({ 0.5, 1.0, lunch });
    const CaptureCoverage::Gap away{ at(15, 0), at(15, 45), CaptureGapReason::paused };
    gaps[15].append({ 0.0, 0.75, away });
    view->update(counts, gaps, DayCalendar());
    view->highlight(14);
    return panel;
}

} // namespace

ZORVIK_GALLERY_STATE("timeline-overview", QSize(432, 728), overview);
ZORVIK_GALLERY_STATE("timeline-search-loading", QSize(432, 420),
                     [] { return search(std::make_shared<Unanswered>(), QStringLiteral("budget"), false); });
ZORVIK_GALLERY_STATE("timeline-search-empty", QSize(432, 420),
                     [] { return search(filledHistory(), QStringLiteral("zebra"), true); });
ZORVIK_GALLERY_STATE("timeline-search-error", QSize(432, 420), [] {
    QDir().mkpath(gallery::folder("day-overview").filePath("unreadable.sqlite"));
    return search(std::make_shared<HistoryRepository>(QUrl::fromLocalFile(gallery::folder("day-overview").filePath("unreadable.sqlite"))),
                  QStringLiteral("budget"), true);
});
ZORVIK_GALLERY_STATE("timeline-search-results", QSize(432, 728),
                     [] { return search(filledHistory(), QStringLiteral("budget review"), true); });
ZORVIK_GALLERY_STATE("timeline-hourly", QSize(432, 96), hourly);
