#include "Recaps/MorningNoteService.h"

#include "Recording/ActivityService.h"
#include "AI/AIService.h"
#include "Recaps/MorningNoteLoader.h"

#include "AIError.h"
#include "AIResultStore.h"
#include "CancellationError.h"
#include "Json.h"
#include "L10n.h"
#include "Platform/WallClockChanges.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QPointer>

namespace zorvik {

namespace {

QString failureText() { return L10n::tr("Your morning note couldn't be written. You can try again."); }

} // namespace

MorningNoteService::MorningNoteService(ActivityService& activity, AIService& ai, UserDefaults defaults,
                                       Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_activity(activity)
    , m_ai(ai)
    , m_defaults(std::move(defaults))
    , m_clock(dependencies.clock ? dependencies.clock : Clock::system())
    , m_scheduler(dependencies.scheduler ? dependencies.scheduler : Scheduler::timer())
    , m_calendar(dependencies.calendar.value_or(DayCalendar::system()))
    , m_lastConfiguration(ai.configuration())
    , m_historyWasReady(activity.store() != nullptr)
{
    updateReadiness();
    connect(&m_activity, &ActivityService::didDelete, this, [this] { clearUntilNextMorning(); });
    connect(&m_ai, &AIService::didClearResults, this, [this] { clearUntilNextMorning(); });
    connect(&m_activity, &ActivityService::didChange, this, [this] {
        if (m_historyWasReady || !m_activity.store())
            return;
        m_historyWasReady = true;
        refresh();
    });
    auto settingsChanged = [this] {
        m_lastConfiguration = m_ai.configuration();
        invalidate(true);
        resetAttempts();
        updateReadiness();
        refresh();
    };
    connect(&m_ai, &AIService::didChange, this, [this, settingsChanged] {
        if (m_ai.configuration() != m_lastConfiguration)
            settingsChanged();
    });
    connect(&m_ai, &AIService::credentialsDidChange, this, settingsChanged);
    // Woken from sleep, the clock set or the zone changed: the relative timer
    // would fire late or at the wrong hour.
    WallClockChanges* wallClock = dependencies.wallClock ? dependencies.wallClock.data() : &WallClockChanges::shared();
    connect(wallClock, &WallClockChanges::changed, this, [this] { refresh(); });
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refresh();
        });
}

MorningNoteService::~MorningNoteService()
{
    if (m_timer)
        m_timer->cancel();
    if (m_task)
        m_task->cancel();
}

Instant MorningNoteService::nextMorning(Instant after) const
{
    for (int days = 0; days < 3; ++days) {
        const DayCalendar::Components day = m_calendar.components(m_calendar.startOfDay(after, days));
        const Instant morning = m_calendar.instant(day.year, day.month, day.day, morningHour);
        if (morning > after)
            return morning;
    }
    return m_calendar.startOfNextDay(after);
}

void MorningNoteService::updateReadiness()
{
    m_needsConfiguration = !m_ai.modelIsReady();
}

void MorningNoteService::invalidate(bool clearNote)
{
    m_generation = QUuid::createUuid();
    if (m_task)
        m_task->cancel();
    m_task.reset();
    m_isLoading = false;
    m_errorMessage.reset();
    m_settledDay.reset();
    if (clearNote) {
        m_note.reset();
        m_hasPreviousDayActivity.reset();
    }
}

void MorningNoteService::clearUntilNextMorning()
{
    invalidate(true);
    const Instant now = m_clock->now();
    m_defaults.setNumber(suppressedUntilKey, nextMorning(now));
    m_isPausedUntilTomorrow = isSuppressed(now);
    Q_EMIT didChange();
}

bool MorningNoteService::isSuppressed(Instant at) const
{
    const std::optional<double> until = m_defaults.number(suppressedUntilKey);
    return until && at < *until;
}

bool MorningNoteService::hasAttempted(Instant day, const QString& zone) const
{
    const std::optional<QString> encoded = m_defaults.string(attemptedConfigurationKey);
    if (!encoded)
        return false;
    std::optional<AIConfiguration> configuration;
    try {
        const QJsonDocument document = QJsonDocument::fromJson(encoded->toUtf8());
        if (!document.isObject())
            return false;
        configuration = AIConfiguration::fromJson(document.object());
    } catch (...) {
        return false;
    }
    return m_defaults.number(attemptedDayKey) == day && m_defaults.string(attemptedTimeZoneKey) == zone
        && m_defaults.string(attemptedLanguageKey) == L10n::language().rawValue()
        && *configuration == m_ai.configuration();
}

void MorningNoteService::resetAttempts()
{
    for (const char* key : { attemptedDayKey, attemptedTimeZoneKey, attemptedLanguageKey, attemptedConfigurationKey })
        m_defaults.remove(key);
}

void MorningNoteService::scheduleBoundary(Instant now)
{
    if (m_timer)
        m_timer->cancel();
    const Instant next = std::min(m_calendar.startOfNextDay(now), nextMorning(now));
    m_nextScheduledAt = next;
    const CancellationToken timer;
    m_timer = timer;
    QPointer<MorningNoteService> self(this);
    m_scheduler->schedule(std::max(1.0, next - now), timer, [self] {
        if (self)
            self->refresh();
    });
}

void MorningNoteService::start()
{
    if (m_isStarted || m_activity.isPreview())
        return;
    m_isStarted = true;
    refresh();
}

void MorningNoteService::stop()
{
    m_isStarted = false;
    if (m_timer)
        m_timer->cancel();
    m_timer.reset();
    m_nextScheduledAt.reset();
    invalidate(false);
}

void MorningNoteService::refresh()
{
    if (!m_isStarted)
        return;
    const Instant now = m_clock->now();
    const Instant today = m_calendar.startOfDay(now);
    const QString zone = m_calendar.timeZoneID();
    if (m_displayDay != today || m_displayTimeZone != zone) {
        invalidate(true);
        m_displayDay = today;
        m_displayTimeZone = zone;
    }
    updateReadiness();
    scheduleBoundary(now);
    const DayCalendar::Components day = m_calendar.components(today);
    m_isWaitingForMorning = now < m_calendar.instant(day.year, day.month, day.day, morningHour);
    m_isPausedUntilTomorrow = isSuppressed(now);
    if (m_isWaitingForMorning || m_isPausedUntilTomorrow || m_needsConfiguration || m_note || m_task
        || m_settledDay == today || !m_activity.store()) {
        Q_EMIT didChange();
        return;
    }
    startRun();
}

bool MorningNoteService::isCurrent(const Run& run) const
{
    return run.generation == m_generation && m_isStarted && m_ai.configuration() == run.configuration
        && m_calendar.startOfDay(m_clock->now()) == run.today && m_calendar.timeZoneID() == run.zone;
}

void MorningNoteService::startRun()
{
    Run run;
    run.generation = m_generation;
    run.configuration = m_ai.configuration();
    run.store = m_activity.store();
    run.now = m_clock->now();
    run.today = m_calendar.startOfDay(run.now);
    run.yesterday = m_calendar.startOfDay(run.now, -1);
    run.zone = m_calendar.timeZoneID();
    m_isLoading = true;
    m_errorMessage.reset();
    Q_EMIT didChange();
    const CancellationToken task;
    m_task = task;
    const DayCalendar calendar = m_calendar;
    QPointer<MorningNoteService> self(this);
    m_loader.run<PreparedMorningNote>(
        this,
        [run, calendar, task] {
            return MorningNoteLoader::prepare(*run.store, run.yesterday, run.configuration, run.now, calendar, task);
        },
        [self, run, task](AsyncResult<PreparedMorningNote> result) {
            if (!self)
                return;
            try {
                const PreparedMorningNote prepared = result.get();
                task.check();
                if (!self->isCurrent(run))
                    throw CancellationError();
                self->afterPreparation(run, prepared);
            } catch (...) {
                self->fail(run, std::current_exception());
            }
        });
}

void MorningNoteService::afterPreparation(const Run& run, const PreparedMorningNote& prepared)
{
    const CancellationToken task = m_task.value_or(CancellationToken());
    m_hasPreviousDayActivity = prepared.input.totalEventCount > 0;
    QPointer<MorningNoteService> self(this);
    for (const SavedMorningNote& saved : prepared.saved) {
        if (saved.day != run.today || saved.configuration != run.configuration || saved.timeZoneIdentifier != run.zone
            || saved.outputLanguage != L10n::language() || saved.style != prepared.input.style)
            continue;
        m_loader.run<bool>(
            this,
            [store = run.store, revision = prepared.revision, ids = saved.sourceEventIDs, task] {
                task.check();
                if (!MorningNoteLoader::unchanged(*store, revision, ids))
                    throw AIError(AIError::Case::historyChanged);
                return true;
            },
            [self, run, saved, task](AsyncResult<bool> checked) {
                if (!self)
                    return;
                try {
                    checked.get();
                    task.check();
                    if (!self->isCurrent(run))
                        throw CancellationError();
                    self->m_note = saved;
                    self->finish(run);
                } catch (...) {
                    self->fail(run, std::current_exception());
                }
            });
        return;
    }
    if (prepared.input.records.isEmpty()) {
        settle(run, false);
        return;
    }
    if (hasAttempted(run.today, run.zone)) {
        settle(run, true);
        return;
    }
    m_defaults.setNumber(attemptedDayKey, run.today);
    m_defaults.setString(attemptedTimeZoneKey, run.zone);
    m_defaults.setString(attemptedLanguageKey, L10n::language().rawValue());
    m_defaults.setString(attemptedConfigurationKey, QString::fromUtf8(Json::compact(run.configuration.toJson())));

    QStringList ids;
    for (const AIHistoryRecord& record : prepared.input.records)
        ids.append(record.id);
    m_loader.run<bool>(
        this,
        [store = run.store, revision = prepared.revision, ids, task] {
            task.check();
            if (!MorningNoteLoader::unchanged(*store, revision, ids))
                throw AIError(AIError::Case::historyChanged);
            return true;
        },
        [self, run, prepared, ids, task](AsyncResult<bool> checked) {
            if (!self)
                return;
            try {
                checked.get();
                task.check();
                if (!self->isCurrent(run))
                    throw CancellationError();
            } catch (...) {
                self->fail(run, std::current_exception());
                return;
            }
            self->m_ai.morningNote(prepared.input, [self, run, prepared, ids, task](AsyncResult<MorningNote> written) {
                if (!self)
                    return;
                SavedMorningNote saved;
                try {
                    saved.note = written.get();
                    task.check();
                    if (!self->isCurrent(run))
                        throw CancellationError();
                } catch (...) {
                    self->fail(run, std::current_exception());
                    return;
                }
                saved.day = run.today;
                saved.generatedAt = self->m_clock->now();
                saved.configuration = run.configuration;
                saved.totalEventCount = prepared.input.totalEventCount;
                saved.representedEventCount = prepared.input.records.size();
                saved.isPartial = prepared.input.isPartial;
                saved.historyRevision = prepared.revision;
                saved.sourceEventIDs = ids;
                saved.timeZoneIdentifier = run.zone;
                saved.outputLanguage = prepared.input.outputLanguage;
                saved.style = prepared.input.style;
                self->m_loader.run<bool>(
                    self,
                    [saved, store = run.store, task] {
                        MorningNoteLoader::save(saved, *store, task);
                        return true;
                    },
                    [self, run, saved, task](AsyncResult<bool> kept) {
                        if (!self)
                            return;
                        try {
                            kept.get();
                            task.check();
                            if (!self->isCurrent(run)) {
                                self->m_loader.run<bool>(
                                    self,
                                    [saved, store = run.store] {
                                        try {
                                            AIResultStore(TimelineSummaryLoader::resultsFolder(*store))
                                                .removeMorningNote(saved.day, saved.generatedAt);
                                        } catch (...) {
                                        }
                                        return true;
                                    },
                                    [](AsyncResult<bool>) {});
                                throw CancellationError();
                            }
                            self->m_note = saved;
                            self->finish(run);
                        } catch (...) {
                            self->fail(run, std::current_exception());
                        }
                    });
            }, task);
        });
}

void MorningNoteService::settle(const Run& run, bool withMessage)
{
    m_settledDay = run.today;
    if (withMessage)
        m_errorMessage = failureText();
    finish(run);
}

void MorningNoteService::fail(const Run& run, std::exception_ptr error)
{
    if (run.generation != m_generation)
        return;
    try {
        std::rethrow_exception(error);
    } catch (const AIError& known) {
        if (known.errorCase() == AIError::Case::historyChanged) {
            clearUntilNextMorning();
            return;
        }
        m_settledDay = run.today;
        m_errorMessage = failureText();
    } catch (const CancellationError&) {
    } catch (...) {
        m_settledDay = run.today;
        m_errorMessage = failureText();
    }
    finish(run);
}

void MorningNoteService::finish(const Run& run)
{
    if (run.generation != m_generation)
        return;
    m_task.reset();
    m_isLoading = false;
    Q_EMIT didChange();
}

} // namespace zorvik
