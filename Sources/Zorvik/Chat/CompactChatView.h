#pragma once

#include "ActivityEvent.h"
#include "Clock.h"
#include "CompactChatMessage.h"
#include "Scheduler.h"

#include <QHash>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zorvik {

class ChatComposer;
class ChatMessageRow;
class ChatNotice;
class ChatOverviewCards;
class ChatOverviewState;
class ChatResponseStatus;
class ChatTranscriptController;
class ChatTranscriptScrollView;
class CompactChatSession;
class HomeWidgetStore;
class MorningNoteService;
class TodoSuggestionsSource;

/// The chat page: the scrolling transcript (the day's overview cards or a
/// small empty state with starter questions, one row per message, the
/// progress row, the error notice) over the composer, with a round button
/// that jumps back to the latest message. It keeps no chat state: everything
/// comes from the session; it owns only the scroll position, the composer's
/// arrival and the collapse of the cards when a conversation begins.
class CompactChatView final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onSettings;
        std::function<void(const QString& eventID)> onSource;
        std::function<void()> onRetryOverview;
        std::function<void(const ActivityEvent&)> onInspectMoment;
        std::function<void(QWidget* anchor)> onAddMoment;
        std::function<void(const ActivityEvent&)> onDeleteMoment;
    };

    struct Dependencies {
        std::shared_ptr<Clock> clock;
        /// Runs the composer's arrival and the end of the cards' collapse.
        std::shared_ptr<Scheduler> scheduler;
    };

    static constexpr double composerArrivalDelay = 0.154;
    /// The page's ease-in-out around a question sent and the overview toggled.
    static constexpr double pageCurveSeconds = 0.28;
    /// The ease-in-out around an action of a notice (Retry).
    static constexpr double noticeActionSeconds = 0.2;
    static constexpr double collapseSeconds = 0.28;
    /// The collapse plus a little slack: then the cards leave the rows.
    static constexpr double collapseResetDelay = 0.33;

    /// `widgets` is taken over by the page; `suggestions` and `morningNote` may be null.
    CompactChatView(CompactChatSession& session, ChatOverviewState& overview, HomeWidgetStore* widgets,
                    TodoSuggestionsSource* suggestions, MorningNoteService* morningNote, bool isPreview,
                    Actions actions, Dependencies dependencies = {}, QWidget* parent = nullptr);
    ~CompactChatView() override;

    CompactChatSession& session() const { return m_session; }
    ChatTranscriptController& transcriptController() const { return *m_controller; }
    ChatTranscriptScrollView* transcript() const { return m_scroll; }
    ChatComposer* composer() const { return m_composer; }
    /// The overview cards while they are in the rows, else null.
    QWidget* cards() const;
    /// The set-up button under the cards, or null.
    QWidget* setUpButton() const;
    /// The empty state, or null.
    QWidget* emptyState() const;
    QList<QAbstractButton*> starterButtons() const;
    ChatMessageRow* row(const QString& messageID) const;
    QList<ChatMessageRow*> rows() const;
    ChatResponseStatus* progressRow() const { return m_progress; }
    ChatNotice* errorNotice() const { return m_error; }
    QAbstractButton* jumpButton() const;
    bool composerArrived() const { return m_composerArrived; }
    bool isCollapsingCards() const { return m_isCollapsingCards; }
    std::optional<int> cardCollapseHeight() const { return m_cardCollapseHeight; }
    int cardMeasuredHeight() const { return m_cardMeasuredHeight; }

    /// The starter questions, in their order (English keys).
    static QStringList starterQuestions();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// What the change handlers compare, taken after each session change.
    struct Observed {
        bool showsOverview = false;
        qsizetype messageCount = 0;
        std::optional<CompactChatMessage::Role> lastRole;
        std::optional<QString> lastID;
        bool isRunning = false;
    };

    Observed observe() const;
    void sessionChanged();
    void render();
    void renderHead();
    void renderRows();
    void renderProgress();
    void renderError();
    void renderComposer();
    void updateJumpButton();
    void collapseCards();
    void resetCollapse();
    void scheduleComposerArrival();
    void placeJumpButton();
    void ask(const QString& question);
    /// Runs a user's change with what it shows animating over `seconds`.
    void withTransition(double seconds, const std::function<void()>& change);
    /// The duration of the fades of what appears now.
    double fadeSeconds() const;
    void contentSizeDidChange();
    bool reduceMotion() const;
    bool showsSetUpButton() const;

    CompactChatSession& m_session;
    QPointer<ChatOverviewState> m_overview;
    HomeWidgetStore* m_widgets;
    QPointer<TodoSuggestionsSource> m_suggestions;
    QPointer<MorningNoteService> m_morningNote;
    bool m_isPreview;
    Actions m_actions;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<Scheduler> m_scheduler;

    std::unique_ptr<ChatTranscriptController> m_controller;
    QWidget* m_transcriptHost;
    ChatTranscriptScrollView* m_scroll;
    QWidget* m_content;
    QVBoxLayout* m_rowsLayout;
    QWidget* m_head;
    QVBoxLayout* m_headLayout;
    QWidget* m_cardsFrame = nullptr;
    ChatOverviewCards* m_cards = nullptr;
    QPushButton* m_setUp = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptySubtitle = nullptr;
    QWidget* m_emptyActions = nullptr;
    bool m_emptyShowsSetUp = false;
    QList<ChatMessageRow*> m_rows;
    QWidget* m_progressFrame = nullptr;
    ChatResponseStatus* m_progress = nullptr;
    ChatNotice* m_error = nullptr;
    QWidget* m_bottom;
    QAbstractButton* m_jump;
    ChatComposer* m_composer;
    QWidget* m_composerFrame;

    Observed m_observed;
    bool m_composerArrived = false;
    bool m_arrivalScheduled = false;
    std::optional<int> m_cardCollapseHeight;
    bool m_isCollapsingCards = false;
    int m_cardMeasuredHeight = 0;
    QVariantAnimation m_collapse;
    /// Cancels the scheduled end of the running collapse.
    CancellationToken m_collapseEnd;
    std::optional<double> m_transition;
    bool m_isRendering = false;
    bool m_renderAgain = false;
};

} // namespace zorvik
