#include "Recaps/TomorrowSuggestionsService.h"

#include "Recording/ActivityService.h"
#include "AI/AIService.h"

#include "AICredentialError.h"
#include "AIError.h"
#include "ActivityStore.h"
#include "CancellationError.h"
#include "L10n.h"
#include "TodoStatus.h"

#include <QPointer>

namespace zorvik {

double TomorrowSuggestionsService::refreshInterval(const UserDefaults& defaults)
{
    const qint64 hours = qint64(defaults.number(refreshHoursKey).value_or(0));
    return double(hours == 6 || hours == 12 || hours == 24 ? hours : 12) * 3600;
}

TomorrowSuggestionsService::TomorrowSuggestionsService(AIService& ai, UserDefaults defaults,
                                                       bool allowsAutomaticRefresh, Dependencies dependencies,
                                                       QObject* parent)
    : QObject(parent)
    , m_ai(ai)
    , m_defaults(std::move(defaults))
    , m_allowsAutomaticRefresh(allowsAutomaticRefresh)
    , m_clock(dependencies.clock ? dependencies.clock : Clock::system())
    , m_scheduler(dependencies.scheduler ? dependencies.scheduler : Scheduler::timer())
    , m_configuration(ai.configuration())
{
    updateReadiness();
    connect(&m_ai.activity(), &ActivityService::didDelete, this, [this] { invalidate(); });
    connect(&m_ai.activity(), &ActivityService::historyDidChange, this, [this] {
        if (!m_waitsForHistory || !m_ai.activity().store())
            return;
        const bool force = *m_waitsForHistory;
        m_waitsForHistory.reset();
        refresh(m_clock->now(), force);
    });
    connect(&m_ai, &AIService::didClearResults, this, [this] { invalidate(); });
    connect(&m_ai, &AIService::credentialsDidChange, this, [this] { invalidate(); });
    connect(&m_ai, &AIService::didChange, this, [this] {
        if (m_ai.configuration() == m_configuration)
            return;
        m_configuration = m_ai.configuration();
        invalidate();
    });
}

TomorrowSuggestionsService::~TomorrowSuggestionsService()
{
    if (m_timer)
        m_timer->cancel();
}

template <typename T>
void TomorrowSuggestionsService::assign(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

void TomorrowSuggestionsService::updateReadiness()
{
    assign(m_needsConfiguration, !m_ai.modelIsReady());
}

void TomorrowSuggestionsService::invalidate()
{
    m_waitsForHistory.reset();
    m_updatedAt.reset();
    m_retryAfter.reset();
    m_generation = QUuid::createUuid();
    assign(m_items, QList<TodoItem>());
    assign(m_completionError, std::optional<QString>());
    assign(m_isLoading, false);
    assign(m_errorMessage, std::optional<QString>());
    assign(m_failureSummary, std::optional<QString>());
    updateReadiness();
}

void TomorrowSuggestionsService::start()
{
    if (m_timer)
        return;
    m_timer = CancellationToken();
    tick();
    refresh(m_clock->now(), false);
}

void TomorrowSuggestionsService::tick()
{
    if (!m_timer)
        return;
    QPointer<TomorrowSuggestionsService> self(this);
    m_scheduler->schedule(checkInterval, *m_timer, [self] {
        if (!self)
            return;
        self->tick();
        self->refresh(self->m_clock->now(), false);
    });
}

void TomorrowSuggestionsService::refresh(Instant date, bool force, CancellationToken cancellation)
{
    const double interval = refreshInterval(m_defaults);
    if (m_isLoading)
        return;
    if (!force) {
        if (m_updatedAt && date - *m_updatedAt < interval)
            return;
        if (m_retryAfter && date < *m_retryAfter)
            return;
    }

    const std::shared_ptr<ActivityStore> store = m_ai.activity().store();
    if (store && m_ai.todoStore()) {
        try {
            const qint64 revision = store->historyRevision();
            assign(m_items, m_ai.todoStore()->load(revision).items);
        } catch (...) {
        }
    }
    updateReadiness();
    if (m_needsConfiguration)
        return;
    if (!m_allowsAutomaticRefresh && !force)
        return;
    if (!store) {
        // The history is still opening (the panel shown right at start-up):
        // the check runs once it is open, not as a day with nothing recorded.
        m_waitsForHistory = m_waitsForHistory.value_or(false) || force;
        return;
    }

    const QUuid generation = m_generation;
    assign(m_isLoading, true);
    assign(m_errorMessage, std::optional<QString>());
    assign(m_failureSummary, std::optional<QString>());
    QPointer<TomorrowSuggestionsService> self(this);
    m_ai.refreshTodos(
        date, force, interval,
        [self, generation, date, cancellation](AsyncResult<TodoSnapshot> result) {
            if (!self || self->m_generation != generation)
                return;
            try {
                const TodoSnapshot snapshot = result.get();
                cancellation.check();
                self->assign(self->m_items, snapshot.items);
                self->m_updatedAt = snapshot.generatedAt;
                self->m_retryAfter.reset();
            } catch (const CancellationError&) {
            } catch (const AIError& empty) {
                if (empty.errorCase() != AIError::Case::noHistory)
                    self->showFailure(std::current_exception(), date);
                else
                    // Nothing recorded yet (right after the first run): the
                    // card's empty state, and another look a little later.
                    self->m_retryAfter = date + retryDelay;
            } catch (...) {
                self->showFailure(std::current_exception(), date);
            }
            self->assign(self->m_isLoading, false);
        },
        cancellation);
}

void TomorrowSuggestionsService::showFailure(std::exception_ptr error, Instant date)
{
    m_retryAfter = date + retryDelay;
    QString summary;
    try {
        std::rethrow_exception(error);
    } catch (const AICredentialError&) {
        summary = L10n::tr("Authorize access to your saved key.");
    } catch (const AIError& known) {
        summary = known.errorCase() == AIError::Case::invalidResponse
            ? L10n::tr("The model response couldn’t be verified.")
            : L10n::tr("Suggestions couldn’t be loaded.");
    } catch (...) {
        summary = L10n::tr("Suggestions couldn’t be loaded.");
    }
    assign(m_failureSummary, std::optional<QString>(summary));
    assign(m_errorMessage, std::optional<QString>(AIService::safeMessage(error)));
}

void TomorrowSuggestionsService::toggleCompletion(const QUuid& id)
{
    const auto item = std::find_if(m_items.cbegin(), m_items.cend(), [&id](const TodoItem& i) { return i.id == id; });
    if (item == m_items.cend())
        return;
    const bool completed = item->status != TodoStatus::completed;
    try {
        const TodoSnapshot snapshot = m_ai.setTodoCompleted(id, completed);
        assign(m_items, snapshot.items);
        assign(m_completionError, std::optional<QString>());
    } catch (...) {
        assign(m_completionError, std::optional<QString>(L10n::tr("Couldn’t save this to-do. Try again.")));
    }
}

} // namespace zorvik
