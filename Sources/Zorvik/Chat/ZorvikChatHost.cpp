#include "ZorvikChatHost.h"

#include "Recording/ActivityService.h"
#include "AI/AIService.h"
#include "Chat/ChatFacade.h"
#include "Chat/CompactChatSession.h"
#include "Chat/CompactChatView.h"
#include "Home/HomeWidgetStore.h"
#include "Recaps/MorningNoteService.h"
#include "Recaps/TomorrowSuggestionsService.h"
#include "Recaps/TomorrowSuggestionsServiceSource.h"
#include "Recaps/TimelineSummaryService.h"

#include <QCoreApplication>

namespace zorvik {

ZorvikChatHost::ZorvikChatHost(ActivityService& activity, AIService& ai, Instant day, ChatOverviewState& overview,
                               TimelineSummaryService* summaryService, MorningNoteService* morningNoteService,
                               Actions actions, Dependencies dependencies)
    : m_isPreview(activity.isPreview())
    , m_allowsBackgroundWork(activity.allowsBackgroundWork())
    , m_arguments(dependencies.arguments ? *dependencies.arguments : QCoreApplication::arguments())
{
    if (summaryService) {
        m_summaryService = summaryService;
    } else if (!m_isPreview) {
        m_ownSummaryService = std::make_unique<TimelineSummaryService>(activity, ai, activity.defaults());
        m_summaryService = m_ownSummaryService.get();
    }
    if (morningNoteService) {
        m_morningNoteService = morningNoteService;
    } else if (!m_isPreview) {
        m_ownMorningNoteService = std::make_unique<MorningNoteService>(activity, ai, activity.defaults());
        m_morningNoteService = m_ownMorningNoteService.get();
    }
    m_suggestionsService = std::make_unique<TomorrowSuggestionsService>(ai, activity.defaults(), m_allowsBackgroundWork);
    m_suggestionsSource = std::make_unique<TomorrowSuggestionsServiceSource>(*m_suggestionsService);

    m_facade = std::make_unique<AIServiceChatFacade>(ai);
    CompactChatSession::Dependencies sessionDependencies;
    sessionDependencies.clock = dependencies.clock;
    sessionDependencies.scheduler = dependencies.scheduler;
    m_session = std::make_unique<CompactChatSession>(*m_facade, day, sessionDependencies);
    m_session->onOverviewVisibilityChange = actions.onOverviewVisibilityChange;

    auto* widgets = new HomeWidgetStore(activity.defaults());

    CompactChatView::Actions page;
    page.onSettings = actions.onSettings;
    page.onSource = actions.onSource;
    page.onRetryOverview = actions.onRetryOverview;
    page.onInspectMoment = actions.onInspectMoment;
    page.onAddMoment = actions.onAddMoment;
    QPointer<ActivityService> recording(&activity);
    page.onDeleteMoment = [recording](const ActivityEvent& event) {
        if (recording)
            recording->deleteEvent(event);
    };
    m_view = new CompactChatView(*m_session, overview, widgets, m_suggestionsSource.get(), m_morningNoteService,
                                 m_isPreview, std::move(page),
                                 CompactChatView::Dependencies { dependencies.clock, dependencies.scheduler });
}

ZorvikChatHost::~ZorvikChatHost()
{
    // The page reads the session and the services: it goes first.
    delete m_view.data();
    m_session.reset();
}

TimelineSummaryService* ZorvikChatHost::summaryService() const { return m_summaryService; }
MorningNoteService* ZorvikChatHost::morningNoteService() const { return m_morningNoteService; }
CompactChatView* ZorvikChatHost::view() const { return m_view; }

void ZorvikChatHost::startServices()
{
    if (m_isPreview || !m_allowsBackgroundWork)
        return;
    if (m_arguments.contains(QStringLiteral("--snapshot")))
        return;
    if (m_summaryService && !m_summaryService->isStarted())
        m_summaryService->start();
    m_suggestionsService->start();
}

} // namespace zorvik
