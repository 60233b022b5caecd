#include "Recaps/TimelineSummaryService.h"

#include "Recording/ActivityService.h"
#include "AI/AIService.h"

#include "AIError.h"
#include "ActivityStore.h"
#include "CancellationError.h"
#include "L10n.h"
#include "Platform/WallClockChanges.h"
#include "TimelineSummaryBuilder.h"

#include <QPointer>

#include <algorithm>

namespace zorvik {

QList<qint64> TimelineSummaryService::supportedIntervals()
{
    return QList<qint64>(TimelineSummaryBuilder::supportedIntervals.begin(),
                         TimelineSummaryBuilder::supportedIntervals.end());
}

QString TimelineSummaryService::Pending::key() const { return requestKey(summary, revision); }

QString TimelineSummaryService::requestKey(const TimelineSummary& summary, qint64 revision)
{
    return summary.id + QLatin1Char(':') + QString::number(revision) + QLatin1Char(':')
        + summary.sourceEventIDs.join(QLatin1Char(','));
}

QString TimelineSummaryService::languageCode() { return L10n::language().rawValue(); }

TimelineSummaryService::TimelineSummaryService(ActivityService& activity, AIService& ai, UserDefaults defaults,
                                               Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_activity(activity)
    , m_ai(ai)
    , m_defaults(std::move(defaults))
    , m_clock(dependencies.clock ? dependencies.clock : Clock::system())
    , m_scheduler(dependencies.scheduler ? dependencies.scheduler : Scheduler::timer())
    , m_calendar(dependencies.calendar.value_or(DayCalendar::system()))
{
    m_lastConfiguration = m_ai.configuration();
    m_historyWasReady = m_activity.store() != nullptr;
    m_modelIsReady = m_ai.modelIsReady();
    m_intervalMinutes = TimelineSummaryBuilder::normalizedInterval(qint64(m_defaults.number(intervalKey).value_or(0)));
    m_automaticEnabled = m_defaults.boolean(automaticKey).value_or(true);
    WallClockChanges* wallClock = dependencies.wallClock ? dependencies.wallClock.data() : &WallClockChanges::shared();
    connect(wallClock, &WallClockChanges::changed, this, [this] { wallClockChanged(); });

    connect(&m_activity, &ActivityService::didDelete, this, [this] {
        invalidate(true);
        Q_EMIT didChange();
        refresh();
    });
    connect(&m_activity, &ActivityService::didChange, this, [this] {
        if (m_historyWasReady || !m_activity.store())
            return;
        m_historyWasReady = true;
        refresh();
    });
    connect(&m_ai, &AIService::didChange, this, [this] {
        if (m_ai.configuration() == m_lastConfiguration)
            return;
        m_lastConfiguration = m_ai.configuration();
        m_modelIsReady = m_ai.modelIsReady();
        invalidate(true);
        Q_EMIT didChange();
        refresh();
    });
    connect(&m_ai, &AIService::didClearResults, this, [this] {
        invalidate(true);
        m_automaticSuppressedUntil = TimelineSummaryBuilder::nextBoundary(m_clock->now(), m_intervalMinutes, m_calendar);
        Q_EMIT didChange();
    });
    connect(&m_ai, &AIService::credentialsDidChange, this, [this] {
        m_modelIsReady = m_ai.modelIsReady();
        invalidate(true);
        refresh();
        Q_EMIT didChange();
    });
}

TimelineSummaryService::~TimelineSummaryService()
{
    if (m_timer)
        m_timer->cancel();
    if (m_refreshTask)
        m_refreshTask->cancel();
    if (m_generationTask)
        m_generationTask->cancel();
}

void TimelineSummaryService::start()
{
    if (m_isStarted || m_activity.isPreview())
        return;
    m_isStarted = true;
    scheduleBoundary();
    refresh();
}

void TimelineSummaryService::stop()
{
    m_isStarted = false;
    if (m_timer)
        m_timer->cancel();
    m_timer.reset();
    m_nextScheduledAt.reset();
    invalidate(false);
}

void TimelineSummaryService::setInterval(qint64 minutes)
{
    const qint64 normalized = TimelineSummaryBuilder::normalizedInterval(minutes);
    if (normalized == m_intervalMinutes)
        return;
    m_intervalMinutes = normalized;
    m_defaults.setNumber(intervalKey, double(normalized));
    invalidate(true);
    if (m_isStarted) {
        scheduleBoundary();
        refresh();
    }
    Q_EMIT didChange();
}

void TimelineSummaryService::setAutomaticAIEnabled(bool enabled)
{
    if (enabled == m_automaticEnabled)
        return;
    m_automaticEnabled = enabled;
    m_defaults.setBool(automaticKey, enabled);
    invalidate(true);
    if (enabled)
        refresh();
    Q_EMIT didChange();
}

void TimelineSummaryService::invalidate(bool clearMemory)
{
    m_generation = QUuid::createUuid();
    if (m_refreshTask)
        m_refreshTask->cancel();
    m_refreshTask.reset();
    if (m_generationTask)
        m_generationTask->cancel();
    m_generationTask.reset();
    m_pending.clear();
    m_attempted.clear();
    m_failed.clear();
    m_currentID.reset();
    m_progress = Progress {};
    if (clearMemory)
        m_savedInMemory.clear();
}

void TimelineSummaryService::refresh()
{
    if (!m_isStarted)
        return;
    if (m_refreshTask)
        m_refreshTask->cancel();
    const CancellationToken task;
    m_refreshTask = task;
    QPointer<TimelineSummaryService> self(this);
    m_scheduler->schedule(refreshDelay, task, [self, task] {
        if (!self || task.isCancelled())
            return;
        self->timeline(self->m_clock->now(), [self, task](const AsyncResult<TimelineDaySnapshot>&) {
            if (self && !task.isCancelled())
                Q_EMIT self->didChange();
        }, task);
    });
}

void TimelineSummaryService::scheduleBoundary()
{
    if (m_timer)
        m_timer->cancel();
    const Instant now = m_clock->now();
    const Instant boundary = TimelineSummaryBuilder::nextBoundary(now, m_intervalMinutes, m_calendar);
    m_nextScheduledAt = boundary;
    const CancellationToken timer;
    m_timer = timer;
    QPointer<TimelineSummaryService> self(this);
    m_scheduler->schedule(boundary - now, timer, [self] {
        if (self)
            self->boundaryReached();
    });
}

void TimelineSummaryService::wallClockChanged()
{
    if (!m_isStarted)
        return;
    if (m_nextScheduledAt && m_clock->now() >= *m_nextScheduledAt)
        boundaryReached();
    else
        scheduleBoundary();
}

void TimelineSummaryService::boundaryReached()
{
    if (!m_isStarted)
        return;
    const Instant now = m_clock->now();
    const Instant boundary = m_nextScheduledAt.value_or(now);
    m_attempted.clear();
    m_failed.clear();
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [now](const Pending& entry) {
                                       return entry.summary.endedAt < now - pendingLifetime;
                                   }),
                    m_pending.end());
    scheduleBoundary();

    if (m_refreshTask)
        m_refreshTask->cancel();
    const CancellationToken task;
    m_refreshTask = task;
    QPointer<TimelineSummaryService> self(this);
    const Instant finishedDay = boundary - 1;
    const Instant n = m_clock->now();
    timeline(finishedDay, [self, task, finishedDay, n](const AsyncResult<TimelineDaySnapshot>&) {
        if (!self || task.isCancelled())
            return;
        if (self->m_calendar.isSameDay(n, finishedDay)) {
            Q_EMIT self->didChange();
            return;
        }
        self->timeline(n, [self, task](const AsyncResult<TimelineDaySnapshot>&) {
            if (self && !task.isCancelled())
                Q_EMIT self->didChange();
        }, task);
    }, task);
}

void TimelineSummaryService::timeline(Instant day, AsyncCompletion<TimelineDaySnapshot> completion,
                                      CancellationToken cancellation)
{
    std::shared_ptr<ActivityStore> store = m_activity.store();
    QPointer<TimelineSummaryService> self(this);
    if (!store) {
        Dispatch::toOwner(this, [completion] { completion(AsyncResult<TimelineDaySnapshot>::success({})); });
        return;
    }
    const QUuid generation = m_generation;
    const AIConfiguration configuration = m_ai.configuration();
    const qint64 minutes = m_intervalMinutes;
    const Instant now = m_clock->now();
    const DayCalendar calendar = m_calendar;
    m_loader.run<PreparedTimelineDay>(
        this,
        [store, day, minutes, configuration, now, calendar, cancellation] {
            PreparedTimelineDay prepared =
                TimelineSummaryLoader::prepare(*store, day, minutes, configuration, now, calendar, cancellation);
            cancellation.check();
            if (store->historyRevision() != prepared.revision)
                throw AIError(AIError::Case::historyChanged);
            return prepared;
        },
        [self, completion, cancellation, generation, configuration, day,
         store](AsyncResult<PreparedTimelineDay> result) {
            if (!self)
                return;
            try {
                PreparedTimelineDay prepared = result.get();
                cancellation.check();
                if (self->m_generation != generation || self->m_ai.configuration() != configuration)
                    throw AIError(AIError::Case::historyChanged);
                completion(AsyncResult<TimelineDaySnapshot>::success(
                    self->resolve(std::move(prepared), day, configuration, store)));
            } catch (...) {
                completion(AsyncResult<TimelineDaySnapshot>::failure(std::current_exception()));
            }
        });
}

TimelineDaySnapshot TimelineSummaryService::resolve(PreparedTimelineDay prepared, Instant day,
                                                    const AIConfiguration& configuration,
                                                    const std::shared_ptr<ActivityStore>& store)
{
    const Instant now = m_clock->now();
    for (auto it = m_savedInMemory.begin(); it != m_savedInMemory.end();) {
        if (it->historyRevision != prepared.revision || it->generatedAt < now - pendingLifetime)
            it = m_savedInMemory.erase(it);
        else
            ++it;
    }
    for (const SavedTimelineNarrative& saved : std::as_const(prepared.saved))
        m_savedInMemory.insert(saved.summaryID, saved);

    const Instant dayStart = m_calendar.startOfDay(day);
    const qint64 total = prepared.summaries.size();
    if (m_progressDay == dayStart) {
        m_progress.total = total;
    } else {
        m_progressDay = dayStart;
        m_progress = Progress { 0, total };
    }

    const QString language = languageCode();
    qint64 resolved = 0;
    for (TimelineSummary& summary : prepared.summaries) {
        const auto saved = m_savedInMemory.constFind(summary.id);
        if (saved != m_savedInMemory.constEnd() && saved->historyRevision == prepared.revision
            && saved->narrativeVersion == SavedTimelineNarrative::currentNarrativeVersion
            && saved->configuration == configuration && saved->language == language
            && saved->sourceEventIDs == summary.sourceEventIDs) {
            summary.title = saved->narrative.title;
            summary.body = saved->narrative.body;
            summary.details = saved->narrative.details;
            summary.skillSuggestion = saved->narrative.skillSuggestion;
            ++resolved;
            continue;
        }
        if (!m_automaticEnabled) {
            summary.title = L10n::tr("AI summaries are paused");
            summary.body = L10n::tr(
                "Turn on AI summaries in Settings to generate a recap. Your original records are available below.");
            ++resolved;
            continue;
        }
        if (!m_modelIsReady) {
            summary.title = L10n::tr("Set up AI summaries");
            summary.body = L10n::tr("Save your model and API key in Settings to summarize this activity.");
            ++resolved;
            continue;
        }
        if (summary.isInProgress) {
            ++resolved;
            continue;
        }
        const QString key = requestKey(summary, prepared.revision);
        if (m_failed.contains(key)) {
            summary.title = L10n::tr("Summary unavailable");
            summary.body =
                L10n::tr("The model could not finish this recap. Zorvik will retry at the next summary interval.");
            ++resolved;
        } else if (m_currentID == key) {
            summary.title = L10n::tr("Writing your summary…");
            summary.body = L10n::tr("Turning this period's activity into a short recap.");
        }
        const auto input = prepared.inputs.constFind(summary.id);
        if (input == prepared.inputs.constEnd() || !m_isStarted)
            continue;
        if (m_automaticSuppressedUntil && now < *m_automaticSuppressedUntil)
            continue;
        if (m_attempted.contains(key) || m_currentID == key)
            continue;
        if (std::any_of(m_pending.cbegin(), m_pending.cend(), [&key](const Pending& entry) { return entry.key() == key; }))
            continue;
        m_pending.append(Pending { summary, *input, prepared.revision, configuration, store });
    }
    m_progress.finished = std::max(m_progress.finished, std::min(m_progress.total, resolved));
    generateNext();
    return TimelineDaySnapshot { prepared.summaries, prepared.hourlyEventCounts, prepared.captureCoverage };
}

void TimelineSummaryService::generateNext()
{
    if (!m_isStarted || m_generationTask || !m_automaticEnabled || !m_modelIsReady || m_pending.isEmpty())
        return;
    const Pending entry = m_pending.takeFirst();
    const QUuid generation = m_generation;
    const QString key = entry.key();
    m_currentID = key;
    m_attempted.insert(key);
    const CancellationToken task;
    m_generationTask = task;
    QPointer<TimelineSummaryService> self(this);

    // Still the same request of the same service, settings and switch?
    auto current = [self, generation, task, configuration = entry.configuration] {
        if (task.isCancelled() || self->m_generation != generation || self->m_ai.configuration() != configuration
            || !self->m_automaticEnabled)
            throw CancellationError();
    };

    m_loader.run<bool>(
        this,
        [entry, task] {
            task.check();
            if (entry.store->historyRevision() != entry.revision || !entry.store->containsAll(entry.summary.sourceEventIDs))
                throw AIError(AIError::Case::historyChanged);
            return true;
        },
        [self, entry, generation, key, task, current](AsyncResult<bool> checked) {
            if (!self)
                return;
            try {
                checked.get();
                current();
            } catch (...) {
                self->finishGeneration(generation, key, std::current_exception());
                return;
            }
            self->m_ai.summarizeTimeline(entry.input, [self, entry, generation, key, task,
                                                       current](AsyncResult<TimelineNarrative> result) {
                if (!self)
                    return;
                std::optional<SavedTimelineNarrative> saved;
                try {
                    const TimelineNarrative narrative = result.get();
                    current();
                    saved = SavedTimelineNarrative(entry.summary.id, narrative, entry.summary.sourceEventIDs,
                                                   self->m_clock->now(), entry.revision, entry.configuration,
                                                   languageCode());
                } catch (...) {
                    self->finishGeneration(generation, key, std::current_exception());
                    return;
                }
                std::shared_ptr<Clock> clock = self->m_clock;
                self->m_loader.run<bool>(
                    self,
                    [saved = *saved, store = entry.store, clock, task] {
                        TimelineSummaryLoader::save(saved, *store, *clock, task);
                        return true;
                    },
                    [self, saved = *saved, store = entry.store, generation, key](AsyncResult<bool> written) {
                        if (!self)
                            return;
                        if (!written.succeeded()) {
                            self->finishGeneration(generation, key, written.error());
                            return;
                        }
                        if (self->m_generation != generation) {
                            // Made for a history or settings that are gone: take it back out.
                            self->m_loader.run<bool>(
                                self,
                                [saved, store] {
                                    try {
                                        AIResultStore(TimelineSummaryLoader::resultsFolder(*store))
                                            .removeTimeline(saved.summaryID, saved.generatedAt);
                                    } catch (...) {
                                    }
                                    return true;
                                },
                                [](AsyncResult<bool>) {});
                            return;
                        }
                        self->m_savedInMemory.insert(saved.summaryID, saved);
                        Q_EMIT self->didChange();
                        self->finishGeneration(generation, key, nullptr);
                    });
            }, task);
        });
}

void TimelineSummaryService::finishGeneration(const QUuid& generation, const QString& key, std::exception_ptr error)
{
    if (m_generation != generation)
        return;
    if (error) {
        m_failed.insert(key);
        Q_EMIT didChange();
    }
    m_generationTask.reset();
    m_currentID.reset();
    generateNext();
}

} // namespace zorvik
