#pragma once

#include "ActivityEvent.h"
#include "Clock.h"
#include "Scheduler.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zorvik {

class ActivityService;
class AIService;
class AIServiceChatFacade;
class ChatOverviewState;
class CompactChatSession;
class CompactChatView;
class MorningNoteService;
class TimelineSummaryService;
class TomorrowSuggestionsService;
class TomorrowSuggestionsServiceSource;

/// The owner behind the panel's chat page: builds the chat session for the
/// selected day, the home-widget store (held by the page), the to-do
/// suggestions service and, when the app handed none in and this is not a
/// preview, its own recap and morning-note services; makes the page; and
/// starts the services that refresh on their own.
class ZorvikChatHost final {
public:
    /// The panel's callbacks; each holds the panel weakly.
    struct Actions {
        std::function<void()> onSettings;
        std::function<void(const QString& eventID)> onSource;
        std::function<void()> onRetryOverview;
        std::function<void(QWidget* anchor)> onAddMoment;
        std::function<void(const ActivityEvent&)> onInspectMoment;
        std::function<void()> onOverviewVisibilityChange;
    };

    struct Dependencies {
        /// The launch arguments; default: the application's.
        std::optional<QStringList> arguments;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<Scheduler> scheduler;
    };

    ZorvikChatHost(ActivityService& activity, AIService& ai, Instant day, ChatOverviewState& overview,
                   TimelineSummaryService* summaryService, MorningNoteService* morningNoteService, Actions actions,
                   Dependencies dependencies = {});
    ~ZorvikChatHost();
    ZorvikChatHost(const ZorvikChatHost&) = delete;
    ZorvikChatHost& operator=(const ZorvikChatHost&) = delete;

    CompactChatSession& session() const { return *m_session; }
    /// The page; the panel pins it into its chat container (which then owns it).
    CompactChatView* view() const;
    /// The recap service (none in preview when none was handed in).
    TimelineSummaryService* summaryService() const;
    MorningNoteService* morningNoteService() const;
    TomorrowSuggestionsService& suggestionsService() const { return *m_suggestionsService; }
    bool isPreview() const { return m_isPreview; }
    bool allowsBackgroundWork() const { return m_allowsBackgroundWork; }

    /// Outside preview, with background work allowed and not for a snapshot:
    /// starts the recap service (unless already started) and the to-do suggestions.
    void startServices();

private:
    bool m_isPreview;
    bool m_allowsBackgroundWork;
    QStringList m_arguments;
    std::unique_ptr<TimelineSummaryService> m_ownSummaryService;
    QPointer<TimelineSummaryService> m_summaryService;
    std::unique_ptr<MorningNoteService> m_ownMorningNoteService;
    QPointer<MorningNoteService> m_morningNoteService;
    std::unique_ptr<TomorrowSuggestionsService> m_suggestionsService;
    std::unique_ptr<TomorrowSuggestionsServiceSource> m_suggestionsSource;
    std::unique_ptr<AIServiceChatFacade> m_facade;
    std::unique_ptr<CompactChatSession> m_session;
    QPointer<CompactChatView> m_view;
};

} // namespace zorvik
