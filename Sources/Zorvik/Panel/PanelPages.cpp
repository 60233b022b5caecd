#include "PanelPages.h"

#include "Demo/DemoAppshot.h"
#include "Demo/DemoContent.h"
#include "Home/TimelineSummaryDetailsWindowController.h"
#include "Timeline/LiveDayViewController.h"
#include "Timeline/TimelineHeaderView.h"
#include "Timeline/TimelineViewController.h"
#include "Settings/ZorvikSettingsCoordinator.h"

#include "Recording/ActivityService.h"
#include "AI/AIService.h"
#include "Chat/AISettingsPage.h"
#include "Shared/ChatOverviewState.h"
#include "Chat/CompactChatSession.h"
#include "Chat/CompactChatView.h"
#include "Chat/ZorvikChatHost.h"
#include "Recaps/TimelineSummaryServiceSource.h"
#include "Settings/AIServiceSettingsState.h"

#include "DayCalendar.h"
#include "DiagnosticLog.h"
#include "L10n.h"

#include <QPointer>
#include <QVBoxLayout>

namespace zorvik {

namespace {

/// The chat host as the panel's chat page. Outside preview the host's recap
/// service also feeds the live-day screen's timeline.
class HostedChatPage final : public ChatPage {
public:
    explicit HostedChatPage(const ChatPageSetup& setup)
    {
        AIService& ai = AIService::shared(setup.activity);
        if (!setup.overview)
            m_ownOverview = std::make_unique<ChatOverviewState>();
        ChatOverviewState& overview = setup.overview ? *setup.overview : *m_ownOverview;
        ZorvikChatHost::Actions actions;
        actions.onSettings = setup.actions.onSettings;
        actions.onSource = setup.actions.onSource;
        actions.onRetryOverview = setup.actions.onRetryOverview;
        actions.onAddMoment = setup.actions.onAddMoment;
        actions.onInspectMoment = setup.actions.onInspectMoment;
        actions.onOverviewVisibilityChange = [this] {
            if (onOverviewVisibilityChange)
                onOverviewVisibilityChange();
        };
        m_host = std::make_unique<ZorvikChatHost>(setup.activity, ai, setup.day, overview, setup.summaryService,
                                                  setup.morningNoteService, std::move(actions));
        if (!setup.activity.isPreview() && setup.liveDay && m_host->summaryService()) {
            m_summaries = std::make_unique<TimelineSummaryServiceSource>(*m_host->summaryService());
            setup.liveDay->configureSummaries(m_summaries.get());
        }
    }
    QWidget* view() override { return m_host->view(); }
    Instant day() const override { return m_host->session().day(); }
    void setDay(Instant day) override { m_host->session().setDay(day); }
    bool isComposerFocused() const override { return m_host->session().isComposerFocused(); }
    void setComposerFocused(bool focused) override
    {
        if (focused)
            m_host->session().focusComposer();
        else
            m_host->session().setComposerFocused(false);
    }
    bool showsOverview() const override { return m_host->session().showsOverview(); }
    void startServices() override { m_host->startServices(); }
    TimelineSummaryService* summaryService() const override { return m_host->summaryService(); }
    ZorvikChatHost& host() const { return *m_host; }

private:
    std::unique_ptr<ChatOverviewState> m_ownOverview;
    std::unique_ptr<ZorvikChatHost> m_host;
    std::unique_ptr<TimelineSummaryServiceSource> m_summaries;
};

/// The live-day screen as the panel's day page. The panel may delete the
/// screen's widget with its own widgets before it drops the page, so the page
/// holds the screen weakly and deletes it only while it still exists.
class LiveDayPage final : public DayPage {
public:
    LiveDayPage(ActivityService& activity, DiagnosticLog& diagnostics)
        : m_screen(new LiveDayViewController(activity, diagnostics)), m_start(m_screen->selectedDate())
    {
        m_screen->onDateChange = [this](Instant day) {
            if (onDateChange)
                onDateChange(day);
        };
        QPointer<ActivityService> activityRef(&activity);
        m_screen->makeSummaryDetails = [activityRef](const TimelineSummary& summary,
                                                     bool showSkill) -> std::unique_ptr<QWidget> {
            if (!activityRef)
                return nullptr;
            AIService* ai = activityRef->isPreview() ? nullptr : &AIService::shared(*activityRef);
            return std::make_unique<TimelineSummaryDetailsWindowController>(summary, *activityRef, showSkill, ai);
        };
    }
    ~LiveDayPage() override
    {
        if (m_screen) {
            m_screen->onDateChange = nullptr;
            delete m_screen.data();
        }
    }
    QWidget* view() override { return m_screen; }
    Instant selectedDate() const override { return m_screen ? m_screen->selectedDate() : m_start; }
    void prepareToOpen() override { if (m_screen) m_screen->prepareToOpen(); }
    void setActive(bool active) override { if (m_screen) m_screen->setActive(active); }
    void showToday() override { if (m_screen) m_screen->showToday(); }
    void showState(const QString& name) override { if (m_screen) m_screen->showState(name); }
    void setShowingChatOverview(bool showing) override { if (m_screen) m_screen->setShowingChatOverview(showing); }
    void setSelectedTab(int tab) override { if (m_screen) m_screen->setSelectedTab(tab); }
    void refresh() override { if (m_screen) m_screen->refresh(); }
    void inspect(const ActivityEvent& event) override { if (m_screen) m_screen->inspect(event); }
    void beginMoment(QWidget* anchor) override { if (m_screen) m_screen->beginMoment(anchor); }
    bool hasOpenPopover() const override { return m_screen && m_screen->hasOpenPopover(); }
    void closePopovers() override { if (m_screen) m_screen->closePopovers(); }
    bool hasHistorySearch() const override { return m_screen && m_screen->hasHistorySearch(); }
    bool clearHistorySearch() override { return m_screen && m_screen->clearHistorySearch(); }
    void configureSummaries(TimelineSummarySource* source) override
    {
        if (m_screen)
            m_screen->configureSummaries(source);
    }
    ChatOverviewState* chatOverview() override { return m_screen ? m_screen->chatOverview() : nullptr; }

private:
    QPointer<LiveDayViewController> m_screen;
    Instant m_start;
};

/// The Timeline tab in preview: the header over the demo recaps of the day.
std::unique_ptr<QWidget> makePreviewDay(int daysAgo)
{
    const DayCalendar calendar = DayCalendar::system();
    const Instant now = Clock::system()->now();
    const Instant day = calendar.startOfDay(now, -daysAgo);
    auto page = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(page.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* header = new TimelineHeaderView(nullptr, calendar);
    header->update(day, now);
    const QList<TimelineSummary> summaries = DemoContent::timelineSummaries(daysAgo);
    QList<int> counts(24, 0);
    for (const TimelineSummary& summary : summaries)
        if (calendar.isSameDay(summary.startedAt, day))
            counts[calendar.components(summary.startedAt).hour] += 1 + int(summary.endedAt - summary.startedAt) / 300;
    header->updateActivity(counts, CaptureCoverage {}, day);
    layout->addWidget(header);
    auto* timeline = new TimelineViewController(nullptr, calendar);
    timeline->setMinimumHeight(420);
    // Today's sample appshot sits among the recaps, with its drawn picture.
    timeline->loadAppshotThumbnail = [](const ActivityEvent& event, TimelineEventCell::ThumbnailCompletion completion) {
        completion(event.id == QLatin1String(DemoAppshot::eventID) ? std::optional<QImage>(DemoAppshot::image())
                                                                    : std::nullopt);
    };
    timeline->updateSummaries(summaries, day, DemoAppshot::events(day, daysAgo), {}, true);
    layout->addWidget(timeline, 1);
    return page;
}

} // namespace

PanelPages PanelPages::available()
{
    // Each screen joins here with its factory once it exists.
    PanelPages pages;
    pages.makeDay = [](const PanelPageSetup& setup) -> std::unique_ptr<DayPage> {
        return std::make_unique<LiveDayPage>(setup.activity, setup.diagnostics);
    };
    pages.makeChat = [](const ChatPageSetup& setup) -> std::unique_ptr<ChatPage> {
        return std::make_unique<HostedChatPage>(setup);
    };
    pages.makeSettings = [](const PanelPageSetup& setup) -> std::unique_ptr<SettingsPage> {
        auto settings = std::make_unique<ZorvikSettingsCoordinator>(setup.activity, setup.launchAtLogin,
                                                                    setup.appshots, setup.diagnostics, nullptr);
        // The AI rows follow the app's one AI facade (not in preview, where nothing is saved).
        if (!setup.activity.isPreview())
            settings->setAIState(new AIServiceSettingsState(AIService::shared(setup.activity), settings.get()));
        return settings;
    };
    pages.makeAI = [](const PanelPageSetup& setup) {
        return std::make_unique<AISettingsPage>(AIService::shared(setup.activity));
    };
    pages.makePreviewTimeline = [](int daysAgo) { return makePreviewDay(daysAgo); };
    return pages;
}

} // namespace zorvik
