#include "CompactChatSession.h"

#include "ChatFacade.h"
#include "CloudAIEngine.h"
#include "L10n.h"

#include <QSet>

namespace zorvik {

CompactChatSession::CompactChatSession(ChatFacade& facade, Instant day, Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_facade(&facade)
    , m_clock(dependencies.clock ? dependencies.clock : Clock::system())
    , m_scheduler(dependencies.scheduler ? dependencies.scheduler : Scheduler::timer())
    , m_calendar(dependencies.calendar ? *dependencies.calendar : DayCalendar::system())
{
    m_day = m_calendar.startOfDay(day);
    connect(&facade, &ChatFacade::didChange, this, &CompactChatSession::synchronize);
    synchronize();
}

CompactChatSession::~CompactChatSession()
{
    if (m_replyExpiry)
        m_replyExpiry->cancel();
    if (m_progressTask)
        m_progressTask->cancel();
}

CompactChatSession::Batch::Batch(CompactChatSession& session)
    : m_session(session)
{
    ++m_session.m_batchDepth;
}

CompactChatSession::Batch::~Batch()
{
    if (--m_session.m_batchDepth > 0 || !m_session.m_changedInBatch)
        return;
    m_session.m_changedInBatch = false;
    Q_EMIT m_session.changed();
}

void CompactChatSession::notifyChange()
{
    if (m_batchDepth > 0)
        m_changedInBatch = true;
    else
        Q_EMIT changed();
}

template<typename T> void CompactChatSession::store(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    notifyChange();
}

void CompactChatSession::setDraft(const QString& draft) { store(m_draft, draft); }
void CompactChatSession::setComposerFocused(bool focused) { store(m_isComposerFocused, focused); }
void CompactChatSession::setDay(Instant day) { store(m_day, m_calendar.startOfDay(day)); }
void CompactChatSession::setShowsProgress(bool value) { store(m_showsProgress, value); }

bool CompactChatSession::showsOverview() const
{
    return m_overviewRequested || (!m_hasStartedConversation && m_messages.isEmpty());
}

void CompactChatSession::setOverviewRequested(bool requested)
{
    const bool before = showsOverview();
    store(m_overviewRequested, requested);
    if (showsOverview() != before && onOverviewVisibilityChange)
        onOverviewVisibilityChange();
}

void CompactChatSession::focusComposer()
{
    const Batch batch(*this);
    ++m_composerFocusRevision;
    notifyChange();
    setComposerFocused(true);
}

void CompactChatSession::ask(const QString& question)
{
    if (!m_facade || m_facade->isRunning())
        return;
    const Batch batch(*this);
    const QString text = question.trimmed();
    if (text.isEmpty())
        return;
    const Instant end = m_calendar.startOfDay(m_day, 1);
    if (!(end > m_day))
        return;
    QSet<QUuid> known;
    for (const SavedAnswer& answer : m_facade->answers())
        known.insert(answer.id);
    m_pending = PendingQuestion { QUuid::createUuid().toString(QUuid::WithoutBraces), m_clock->now(), text, m_day,
                                  known };
    if (m_facade->ask(text, m_day, end)) {
        // A question that went through drops the previous refusal: from now on the
        // error line follows the facade's state for this request.
        m_refusedQuestion.reset();
        clearReplyPresentation();
        setDraft(QString());
        setOverviewRequested(false);
    } else {
        m_pending.reset();
        const std::optional<QString> reason = m_facade->errorMessage();
        m_refusedQuestion = RefusedQuestion { text, reason ? *reason : L10n::tr("That question couldn't be sent.") };
        notifyChange();
    }
    synchronize();
}

void CompactChatSession::finishReplyPresentation(const QString& id)
{
    if (m_replyPresentation && m_replyPresentation->messageID == id)
        clearReplyPresentation();
}

void CompactChatSession::clearReplyPresentation()
{
    if (m_replyExpiry) {
        m_replyExpiry->cancel();
        m_replyExpiry.reset();
    }
    m_replyPresentation.reset();
    notifyChange();
}

void CompactChatSession::cancel()
{
    clearReplyPresentation();
    if (m_facade)
        m_facade->cancel();
}

void CompactChatSession::retry()
{
    if (!m_facade)
        return;
    m_facade->retryLastRequest();
    synchronize();
}

bool CompactChatSession::canRetry() const
{
    return m_facade && !m_facade->isRunning() && m_facade->errorMessage().has_value() && m_facade->hasLastRequest();
}

Instant CompactChatSession::pendingStartedAt() const
{
    return m_pending ? m_pending->startedAt : m_clock->now();
}

std::optional<QString> CompactChatSession::notice(const SavedAnswer& answer)
{
    const QString text = answer.answer.text.trimmed();
    if (isCanonicallyEqual(text, L10n::tr(CloudAIEngine::noEvidenceText))
        || isCanonicallyEqual(text, L10n::tr(CloudAIEngine::emptyCoverageText)))
        return L10n::tr("Tip: keep a moment for the work you want to remember, or include app content in Settings and "
                        "ask again.");
    return std::nullopt;
}

bool CompactChatSession::isCanonicallyEqual(const QString& a, const QString& b)
{
    // An answer stored decomposed (NFD) is the same text as the catalogue's composed form.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

void CompactChatSession::updateProgressVisibility()
{
    if (m_progressTask) {
        m_progressTask->cancel();
        m_progressTask.reset();
    }
    if (!m_isRunning) {
        setShowsProgress(false);
        return;
    }
    if (m_showsProgress)
        return;
    CancellationToken token;
    m_progressTask = token;
    QPointer<CompactChatSession> self(this);
    m_scheduler->schedule(progressDelay, token, [self] {
        if (self && self->m_isRunning)
            self->setShowsProgress(true);
    });
}

void CompactChatSession::synchronize()
{
    if (!m_facade)
        return;
    ChatFacade& facade = *m_facade;
    const bool overviewBefore = showsOverview();
    std::optional<Batch> batch(std::in_place, *this);

    store(m_isRunning, facade.isRunning());
    updateProgressVisibility();
    store(m_status, facade.status());

    const AIConfiguration configuration = facade.configuration();
    store(m_needsConfiguration, !configuration.cloudEnabled || !facade.hasAPIKey(configuration));

    const QList<SavedAnswer> answers = facade.answers();
    if (m_pending && !m_isRunning) {
        const PendingQuestion pending = *m_pending;
        const SavedAnswer* match = nullptr;
        for (const SavedAnswer& answer : answers) {
            if (!pending.previousAnswerIDs.contains(answer.id) && answer.question == pending.text) {
                match = &answer;
                break;
            }
        }
        if (match) {
            const QString id = SavedAnswer::uuidText(match->id) + QStringLiteral("-assistant");
            const Instant now = m_clock->now();
            const double elapsed = std::max(0.0, now - pending.startedAt);
            m_generationDurations.insert(id, elapsed);
            clearReplyPresentation();
            m_replyPresentation = ChatReplyPresentation { id, now, elapsed };
            CancellationToken token;
            m_replyExpiry = token;
            QPointer<CompactChatSession> self(this);
            m_scheduler->schedule(ChatReplyTiming::of(match->answer.text).end(), token, [self, id] {
                if (self)
                    self->finishReplyPresentation(id);
            });
        } else if (m_draft.isEmpty()) {
            setDraft(pending.text);
        }
        m_pending.reset();
    }

    QList<CompactChatMessage> messages;
    messages.reserve(answers.size() * 2 + 1);
    for (const SavedAnswer& answer : answers) {
        const QString base = SavedAnswer::uuidText(answer.id);
        messages.append({ base + QStringLiteral("-user"), CompactChatMessage::Role::user, answer.question, {},
                          std::nullopt, std::nullopt });
        const QString assistantID = base + QStringLiteral("-assistant");
        const auto duration = m_generationDurations.constFind(assistantID);
        messages.append({ assistantID, CompactChatMessage::Role::assistant, answer.answer.text,
                          answer.answer.sourceEventIDs,
                          duration == m_generationDurations.constEnd() ? std::nullopt
                                                                        : std::optional<double>(*duration),
                          notice(answer) });
    }
    if (m_pending)
        messages.append({ QString::fromLatin1(pendingMessageID), CompactChatMessage::Role::user, m_pending->text, {},
                          std::nullopt, std::nullopt });
    m_messages = messages;

    store(m_errorMessage, m_refusedQuestion ? std::optional<QString>(m_refusedQuestion->reason)
                                            : facade.errorMessage());

    QSet<QString> ids;
    for (const CompactChatMessage& message : m_messages)
        ids.insert(message.id);
    for (auto it = m_generationDurations.begin(); it != m_generationDurations.end();) {
        if (ids.contains(it.key()))
            ++it;
        else
            it = m_generationDurations.erase(it);
    }
    if (m_replyPresentation && !ids.contains(m_replyPresentation->messageID))
        clearReplyPresentation();
    if (!m_messages.isEmpty())
        m_hasStartedConversation = true;
    notifyChange();
    batch.reset();

    if (showsOverview() != overviewBefore && onOverviewVisibilityChange)
        onOverviewVisibilityChange();
}

} // namespace zorvik
