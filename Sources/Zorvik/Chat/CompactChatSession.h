#pragma once

#include "CancellationToken.h"
#include "Clock.h"
#include "CompactChatMessage.h"
#include "DayCalendar.h"
#include "SavedAnswer.h"
#include "Scheduler.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

class ChatFacade;

/// The state behind the chat page (main thread): sends questions to the AI
/// facade for the selected day, mirrors its one interactive request, rebuilds
/// the transcript from its saved answers, marks a fresh answer for the reveal
/// and holds the composer's draft and focus requests.
class CompactChatSession final : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        std::shared_ptr<Clock> clock;
        /// Runs the 0.2 s progress delay and the reply expiry on the main thread.
        std::shared_ptr<Scheduler> scheduler;
        std::optional<DayCalendar> calendar;
    };

    struct PendingQuestion {
        QString id;
        Instant startedAt = 0;
        QString text;
        Instant day = 0;
        QSet<QUuid> previousAnswerIDs;
    };

    struct RefusedQuestion {
        QString text;
        QString reason;
    };

    static constexpr const char* pendingMessageID = "pending-question";
    static constexpr double progressDelay = 0.2;

    CompactChatSession(ChatFacade& facade, Instant day, Dependencies dependencies = {}, QObject* parent = nullptr);
    ~CompactChatSession() override;

    const QString& draft() const { return m_draft; }
    void setDraft(const QString& draft);
    int composerFocusRevision() const { return m_composerFocusRevision; }
    bool isComposerFocused() const { return m_isComposerFocused; }
    void setComposerFocused(bool focused);
    const QList<CompactChatMessage>& messages() const { return m_messages; }
    bool isRunning() const { return m_isRunning; }
    const QString& status() const { return m_status; }
    bool showsProgress() const { return m_showsProgress; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    bool needsConfiguration() const { return m_needsConfiguration; }
    bool hasStartedConversation() const { return m_hasStartedConversation; }
    const std::optional<ChatReplyPresentation>& replyPresentation() const { return m_replyPresentation; }
    Instant day() const { return m_day; }
    /// Sets the range of the next question (always the start of a day).
    void setDay(Instant day);
    const std::optional<RefusedQuestion>& refusedQuestion() const { return m_refusedQuestion; }

    /// Called when `showsOverview()` flips.
    std::function<void()> onOverviewVisibilityChange;

    void ask(const QString& question);
    bool showsOverview() const;
    void setOverviewRequested(bool requested);
    void focusComposer();
    void finishReplyPresentation(const QString& id);
    void cancel();
    void retry();
    bool canRetry() const;
    /// The pending question's start, or now when nothing is pending.
    Instant pendingStartedAt() const;
    /// The hint under an answer that found nothing to cite.
    static std::optional<QString> notice(const SavedAnswer& answer);
    /// Equal as Unicode text: composed and decomposed forms of the same characters match.
    static bool isCanonicallyEqual(const QString& a, const QString& b);

Q_SIGNALS:
    /// After every real change of an observed field (messages, the reply
    /// presentation and a refusal notify on every assignment).
    void changed();

private:
    void synchronize();
    void updateProgressVisibility();
    void clearReplyPresentation();
    void setShowsProgress(bool value);
    template<typename T> void store(T& field, const T& value);
    /// Announces a change now, or once at the end of the running batch.
    void notifyChange();

    /// Holds back `changed` until the outermost batch ends, so that observers
    /// see the state of a whole rebuild at once (never a run that ended before
    /// its answer is marked for the reveal).
    class Batch {
    public:
        explicit Batch(CompactChatSession& session);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        CompactChatSession& m_session;
    };

    QPointer<ChatFacade> m_facade;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<Scheduler> m_scheduler;
    DayCalendar m_calendar;

    QString m_draft;
    int m_composerFocusRevision = 0;
    bool m_isComposerFocused = false;
    QList<CompactChatMessage> m_messages;
    bool m_isRunning = false;
    QString m_status;
    bool m_showsProgress = false;
    std::optional<QString> m_errorMessage;
    bool m_needsConfiguration = false;
    bool m_hasStartedConversation = false;
    std::optional<ChatReplyPresentation> m_replyPresentation;
    Instant m_day = 0;
    bool m_overviewRequested = false;
    std::optional<PendingQuestion> m_pending;
    QHash<QString, double> m_generationDurations;
    std::optional<CancellationToken> m_replyExpiry;
    std::optional<CancellationToken> m_progressTask;
    std::optional<RefusedQuestion> m_refusedQuestion;
    int m_batchDepth = 0;
    bool m_changedInBatch = false;
};

} // namespace zorvik
