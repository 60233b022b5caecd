#include "AIService.h"

#include "ReviewPreparation.h"
#include "Recording/ActivityService.h"

#include "AICredentialError.h"
#include "AIError.h"
#include "ActivityEvent.h"
#include "ActivityStore.h"
#include "AppEnvironment.h"
#include "CancellationError.h"
#include "CloudAIEngine.h"
#include "DiagnosticContext.h"
#include "Dispatch.h"
#include "Graphemes.h"
#include "HistoryQueryService.h"
#include "JobContext.h"
#include "JsonDecodeError.h"
#include "KeychainAICredentials.h"
#include "L10n.h"
#include "ModelClient/OpenAICompatibleProvider.h"
#include "TodoManualMarks.h"
#include "TodoToolSession.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace zorvik {

namespace {

QString aiFolder(const QUrl& databaseURL)
{
    return QFileInfo(databaseURL.toLocalFile()).dir().filePath(QStringLiteral("AI"));
}

bool isCancellation(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const CancellationError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

AIService::AIService(ActivityService& activity, UserDefaults defaults, std::shared_ptr<AICredentialStoring> credentials,
                     DiagnosticLog& diagnostics, Dependencies dependencies, QObject* parent)
    : QObject(parent),
      m_activity(activity),
      m_defaults(std::move(defaults)),
      m_credentials(std::move(credentials)),
      m_diagnostics(diagnostics),
      m_dependencies(std::move(dependencies)),
      m_calendar(m_dependencies.calendar.value_or(DayCalendar::system())),
      m_clock(m_dependencies.clock ? m_dependencies.clock : Clock::system()),
      m_runID(QUuid::createUuid()),
      m_suggestionGeneration(QUuid::createUuid()),
      m_interactiveCalls(std::make_unique<QThreadPool>()),
      m_backgroundCalls(std::make_unique<QThreadPool>())
{
    m_interactiveCalls->setObjectName(QStringLiteral("app.zorvik.ai.interactive"));
    m_interactiveCalls->setMaxThreadCount(interactiveThreads);
    m_backgroundCalls->setObjectName(QStringLiteral("app.zorvik.ai.background"));
    m_backgroundCalls->setMaxThreadCount(backgroundThreads);
    m_task.cancel();
    m_status = idleStatus();
    m_displayDay = m_calendar.startOfDay(m_clock->now());

    if (!m_dependencies.engineFactory) {
        DiagnosticLog* log = &m_diagnostics;
        const std::optional<MaskingSettingsStore> maskingStore = m_activity.maskingStore();
        m_dependencies.engineFactory = [log, maskingStore](const AIConfiguration& configuration,
                                                           const QString& key) -> std::unique_ptr<ZorvikAIEngine> {
            const RedactionOptions masking = maskingStore ? maskingStore->load() : RedactionOptions::secrets;
            return std::make_unique<CloudAIEngine>(configuration, key, *log, masking);
        };
    }
    if (!m_dependencies.prepareReview) {
        m_dependencies.prepareReview = [](ActivityStore& store, Instant day, const DayCalendar& calendar,
                                          bool includeContent, qint64 maximumBytes, const RedactionOptions& masking,
                                          const CancellationToken& cancellation) {
            zorvik::PreparedReview prepared = ReviewPreparation::prepare(store, day, calendar, includeContent,
                                                                         maximumBytes, masking, cancellation);
            return PreparedReview { std::move(prepared.input), prepared.revision, std::move(prepared.sourceEventIDs) };
        };
    }
    if (!m_dependencies.connectionTester) {
        DiagnosticLog* log = &m_diagnostics;
        m_dependencies.connectionTester = [log](const AIConfiguration& configuration, const QString& key,
                                                const CancellationToken& cancellation) {
            CloudAIEngine(configuration, key, *log, RedactionOptions::secrets).testConnection(cancellation);
        };
    }

    m_historyWasReady = m_activity.store() != nullptr;

    m_configuration = defaultConfiguration();
    const QByteArray stored = m_defaults.value(QString::fromLatin1(configurationKey)).toByteArray();
    if (!stored.isEmpty()) {
        const QJsonDocument document = QJsonDocument::fromJson(stored);
        if (document.isObject()) {
            try {
                m_configuration = AIConfiguration::fromJson(document.object());
            } catch (...) {
                m_configuration = defaultConfiguration();
            }
        }
    }

    if (const std::optional<QUrl> url = m_activity.databaseURL()) {
        const QString folder = aiFolder(*url);
        try {
            m_cache.emplace(folder);
        } catch (...) {
            m_diagnostics.record(DiagnosticOperation::aiCacheLoad, DiagnosticOutcome::failed, QUuid::createUuid(),
                                 std::nullopt, std::nullopt, std::nullopt, diagnosticFailure(std::current_exception()));
            m_errorMessage = L10n::tr("AI results could not be opened on this computer.");
        }
        try {
            m_todoStore.emplace(folder);
        } catch (...) {
            m_errorMessage = L10n::tr("AI results could not be opened on this computer.");
        }
    }

    connect(&m_activity, &ActivityService::didDelete, this, [this](const std::optional<QString>&) {
        QPointer<AIService> self(this);
        Dispatch::toOwner(this, [self] {
            if (self)
                self->invalidateHistory();
        });
    });
    connect(&m_activity, &ActivityService::didChange, this, [this] {
        QPointer<AIService> self(this);
        Dispatch::toOwner(this, [self] {
            if (self && !self->m_historyWasReady && self->m_activity.store()) {
                self->m_historyWasReady = true;
                self->loadReview(self->m_displayDay);
            }
        });
    });

    loadReview(m_displayDay);
}

AIService::~AIService()
{
    m_task.cancel();
    m_runID = QUuid::createUuid();
    for (const CancellationToken& token : std::as_const(m_backgroundRuns))
        token.cancel();
    // Cancelled model calls stop within the network thread's abort poll.
    m_interactiveCalls->waitForDone();
    m_backgroundCalls->waitForDone();
}

std::unique_ptr<AIService> AIService::makeDefault(ActivityService& activity, QObject* parent)
{
    const AppEnvironment& environment = AppEnvironment::current();
    return std::make_unique<AIService>(activity, environment.defaults(),
                                       std::make_shared<KeychainAICredentials>(environment.keychainService()),
                                       DiagnosticLog::shared(), Dependencies{}, parent);
}

AIService& AIService::shared(ActivityService& activity)
{
    static const char* const name = "zorvik-ai-service";
    if (auto* existing = activity.findChild<AIService*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly))
        return *existing;
    AIService* service = makeDefault(activity, &activity).release();
    service->setObjectName(QString::fromLatin1(name));
    return *service;
}

AIConfiguration AIService::defaultConfiguration()
{
    AIConfiguration configuration;
    configuration.backend = AIBackend::cloud;
    configuration.baseURL = QStringLiteral("https://api.deepseek.com/v1");
    configuration.model = QStringLiteral("deepseek-flash");
    configuration.includeAppContent = false;
    configuration.cloudEnabled = false;
    return configuration;
}

QString AIService::normalizedEndpoint(const QString& baseURL)
{
    QString text = baseURL.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

QString AIService::idleStatus() { return L10n::tr("Ready when you are."); }

QString AIService::safeMessage(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AIError& known) {
        return known.errorDescription();
    } catch (const AICredentialError& known) {
        return known.message();
    } catch (...) {
        return AIError(AIError::Case::requestFailed).errorDescription();
    }
}

DiagnosticFailure AIService::diagnosticFailure(std::exception_ptr error)
{
    // A damaged file of saved results is no invalid model response: it stays
    // unknown, as any other undescribed error.
    try {
        std::rethrow_exception(error);
    } catch (const JsonDecodeError&) {
        return DiagnosticFailure::classify(error);
    } catch (...) {
        return CloudAIEngine::diagnosticFailure(error, false);
    }
}

// MARK: - Publishing, diagnostics

void AIService::publish()
{
    if (onChange)
        onChange();
    Q_EMIT didChange();
}

qint64 AIService::elapsedMS(Instant start) const
{
    const double seconds = std::max(0.0, m_clock->now() - start);
    return qint64(seconds * 1000);
}

void AIService::recordFailure(DiagnosticOperation operation, std::exception_ptr error)
{
    m_diagnostics.record(operation, DiagnosticOutcome::failed, QUuid::createUuid(), std::nullopt, std::nullopt,
                         std::nullopt, diagnosticFailure(error));
}

void AIService::completeDiagnostic(DiagnosticOutcome outcome, std::optional<DiagnosticFailure> failure)
{
    if (!m_diagnosticRun)
        return;
    m_diagnostics.record(m_diagnosticRun->first, outcome, m_runID, elapsedMS(m_diagnosticRun->second), std::nullopt,
                         std::nullopt, failure);
    m_diagnosticRun.reset();
}

// MARK: - Keys and settings

bool AIService::hasAPIKey(const AIConfiguration& configuration)
{
    const QString endpoint = normalizedEndpoint(configuration.baseURL);
    if (const auto known = m_credentialPresence.constFind(endpoint); known != m_credentialPresence.constEnd())
        return *known;
    bool present = false;
    try {
        present = m_credentials->containsKey(endpoint);
    } catch (...) {
        present = false;
    }
    m_credentialPresence.insert(endpoint, present);
    return present;
}

bool AIService::modelIsReady()
{
    try {
        (void)m_configuration.validated();
    } catch (...) {
        return false;
    }
    return hasAPIKey(m_configuration);
}

int AIService::presenceState(const QString& endpoint) const
{
    const auto known = m_credentialPresence.constFind(endpoint);
    return known == m_credentialPresence.constEnd() ? -1 : int(*known);
}

void AIService::rememberKey(const QString& endpoint, const std::optional<QString>& key, bool interactive)
{
    const bool found = key && !key->isEmpty();
    if (found)
        m_sessionKeys.insert(endpoint, *key);
    const int previous = presenceState(endpoint);
    m_credentialPresence.insert(endpoint, found);
    if (interactive && endpoint == normalizedEndpoint(m_configuration.baseURL) && previous != int(found))
        Q_EMIT credentialsDidChange();
}

std::optional<QString> AIService::quietAPIKey(const QString& baseURL)
{
    const QString endpoint = normalizedEndpoint(baseURL);
    if (const auto known = m_sessionKeys.constFind(endpoint); known != m_sessionKeys.constEnd())
        return *known;
    std::optional<QString> key = m_credentials->key(endpoint, false);
    rememberKey(endpoint, key, false);
    return key;
}

void AIService::readInteractiveKey(const QString& baseURL, AICredentialStoring::KeyCompletion done)
{
    const QString endpoint = normalizedEndpoint(baseURL);
    if (const auto known = m_sessionKeys.constFind(endpoint); known != m_sessionKeys.constEnd()) {
        done(AsyncResult<std::optional<QString>>::success(*known));
        return;
    }
    QPointer<AIService> self(this);
    m_credentials->readKey(endpoint, [self, endpoint,
                                      done = std::move(done)](AsyncResult<std::optional<QString>> result) {
        if (!self)
            return;
        if (result.succeeded())
            self->rememberKey(endpoint, result.value(), true);
        done(std::move(result));
    });
}

bool AIService::startWithKey(const QString& baseURL, std::function<void(const QString& key)> start,
                             std::function<void(std::exception_ptr error)> refuse)
{
    struct Wait {
        bool returned = false;
        std::optional<bool> started;
        QUuid run;
        QString statusBefore;
    };
    auto wait = std::make_shared<Wait>();
    const auto proceed = [start = std::move(start), refuse = std::move(refuse)](
                             const AsyncResult<std::optional<QString>>& result) {
        try {
            const std::optional<QString> key = result.get();
            if (!key || key->isEmpty())
                throw AIError(AIError::Case::missingAPIKey);
            start(*key);
            return true;
        } catch (...) {
            refuse(std::current_exception());
            return false;
        }
    };
    readInteractiveKey(baseURL, [this, wait, proceed](AsyncResult<std::optional<QString>> result) {
        if (!wait->returned) {
            wait->started = proceed(result);
            return;
        }
        // Cancelled (or its settings saved) while the keyring was asked.
        if (wait->run != m_runID || !m_isRunning)
            return;
        m_isRunning = false;
        m_status = wait->statusBefore;
        proceed(result);
    });
    wait->returned = true;
    if (wait->started)
        return *wait->started;
    // The keyring answers later (its unlock prompt may be open): the request
    // counts as running, so that it can be cancelled and no other starts.
    wait->statusBefore = m_status;
    m_runID = QUuid::createUuid();
    wait->run = m_runID;
    m_task = CancellationToken();
    m_isRunning = true;
    m_errorMessage.reset();
    m_status = keyringWaitStatus();
    publish();
    return true;
}

QString AIService::keyringWaitStatus()
{
    return L10n::tr("Waiting for your keyring. Unlock it if your desktop asks.");
}

AIService::Context AIService::contextWithKey(const QString& key)
{
    Context context;
    context.configuration = m_configuration.validated();
    context.store = m_activity.store();
    if (!context.store)
        throw AIError(AIError::Case::noHistory);
    if (key.isEmpty())
        throw AIError(AIError::Case::missingAPIKey);
    context.engine = m_dependencies.engineFactory(context.configuration, key);
    return context;
}

AIService::Context AIService::quietContext()
{
    const AIConfiguration configuration = checkedConfiguration();
    return contextWithKey(quietAPIKey(configuration.baseURL).value_or(QString()));
}

AIConfiguration AIService::checkedConfiguration() const
{
    AIConfiguration configuration = m_configuration.validated();
    if (!m_activity.store())
        throw AIError(AIError::Case::noHistory);
    return configuration;
}

void AIService::saveConfiguration(const AIConfiguration& configuration, const std::optional<QString>& apiKey)
{
    m_suggestionGeneration = QUuid::createUuid();
    const QUuid operation = QUuid::createUuid();
    const Instant start = m_clock->now();
    m_diagnostics.record(DiagnosticOperation::aiConfigurationSave, DiagnosticOutcome::started, operation);
    try {
        AIConfiguration enabled = configuration;
        enabled.cloudEnabled = true;
        const AIConfiguration validated = enabled.validated();
        const QString endpoint = validated.baseURL;
        const int previous = presenceState(endpoint);
        const QString key = apiKey.value_or(QString()).trimmed();
        if (!key.isEmpty() && !OpenAICompatibleProvider::acceptsAPIKey(key))
            throw AIError(AIError::Case::invalidAPIKey);
        if (!key.isEmpty()) {
            m_credentials->save(key, endpoint);
            m_credentialPresence.insert(endpoint, true);
        } else {
            try {
                m_credentialPresence.insert(endpoint, m_credentials->containsKey(endpoint));
            } catch (...) {
            }
        }
        m_sessionKeys.clear();
        AIConfiguration stored = validated;
        stored.cloudEnabled = configuration.cloudEnabled;
        const QByteArray data = QJsonDocument(stored.toJson()).toJson(QJsonDocument::Compact);
        cancel();
        m_configuration = stored;
        m_lastRequest.reset();
        m_defaults.setValue(QString::fromLatin1(configurationKey), data);
        if (presenceState(endpoint) != previous || !key.isEmpty())
            Q_EMIT credentialsDidChange();
        m_errorMessage.reset();
        m_status = stored.cloudEnabled
                       ? L10n::tr("Settings saved. Automatic AI summaries are controlled in Settings.")
                       : L10n::tr("Cloud AI is off.");
        publish();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        m_diagnostics.record(DiagnosticOperation::aiConfigurationSave, DiagnosticOutcome::failed, operation,
                             elapsedMS(start), std::nullopt, std::nullopt, diagnosticFailure(error));
        throw;
    }
    m_diagnostics.record(DiagnosticOperation::aiConfigurationSave, DiagnosticOutcome::succeeded, operation,
                         elapsedMS(start));
}

bool AIService::sameConfiguration(const AIConfiguration& validated) const
{
    // Compared as normalised values: settings stored by hand with spaces or
    // trailing slashes still count as the same settings.
    try {
        return m_configuration.validated() == validated;
    } catch (...) {
        return false;
    }
}

RedactionOptions AIService::masking() const
{
    const std::optional<MaskingSettingsStore> store = m_activity.maskingStore();
    return store ? store->load() : RedactionOptions::secrets;
}

template <typename T>
void AIService::runOff(Lane lane, std::function<T()> work, std::function<void(AsyncResult<T>)> done)
{
    QPointer<AIService> self(this);
    QThreadPool& pool = lane == Lane::interactive ? *m_interactiveCalls : *m_backgroundCalls;
    pool.start([self, context = JobContext::current(), work = std::move(work), done = std::move(done)]() mutable {
        JobContext::Scope scope(context);
        auto result = std::make_shared<AsyncResult<T>>(AsyncResult<T>::capture(work));
        Dispatch::toMain([self, result, done = std::move(done)] {
            if (self)
                done(std::move(*result));
        });
    });
}

QUuid AIService::trackBackground(const CancellationToken& cancellation)
{
    const QUuid id = QUuid::createUuid();
    m_backgroundRuns.insert(id, cancellation);
    return id;
}

// MARK: - The interactive run

QUuid AIService::begin(const QString& status, DiagnosticOperation operation)
{
    m_runID = QUuid::createUuid();
    m_diagnosticRun = std::make_pair(operation, m_clock->now());
    m_diagnostics.record(operation, DiagnosticOutcome::started, m_runID);
    m_isRunning = true;
    m_errorMessage.reset();
    m_status = status;
    m_task = CancellationToken();
    publish();
    return m_runID;
}

void AIService::finish(const QUuid& run, const QString& status)
{
    if (run != m_runID)
        return;
    completeDiagnostic(DiagnosticOutcome::succeeded);
    // Retry is for failures: a finished request, even one whose result could
    // not be saved, is not offered again.
    m_lastRequest.reset();
    m_isRunning = false;
    m_status = status;
    publish();
}

void AIService::fail(std::exception_ptr error, const QUuid& run, const std::optional<QString>& failedStatus)
{
    if (run != m_runID)
        return;
    if (isCancellation(error)) {
        completeDiagnostic(DiagnosticOutcome::cancelled);
        m_status = L10n::tr("Cancelled.");
    } else {
        m_errorMessage = safeMessage(error);
        completeDiagnostic(DiagnosticOutcome::failed, diagnosticFailure(error));
        m_status = failedStatus ? *failedStatus : L10n::tr("Request stopped. You can retry.");
    }
    m_isRunning = false;
    publish();
}

AIProgress AIService::progressHandler(const QUuid& run)
{
    QPointer<AIService> self(this);
    return [self, run](const QString& text) {
        Dispatch::toMain([self, run, text] {
            if (self)
                self->updateProgress(text, run);
        });
    };
}

void AIService::updateProgress(const QString& text, const QUuid& run)
{
    if (run != m_runID || !m_isRunning)
        return;
    m_status = text;
    publish();
}

void AIService::cancel()
{
    if (m_isRunning) {
        completeDiagnostic(DiagnosticOutcome::cancelled);
        m_status = L10n::tr("Cancelled.");
        m_isRunning = false;
    }
    m_runID = QUuid::createUuid();
    m_task.cancel();
    publish();
}

void AIService::testConnection(const AIConfiguration& configuration, const std::optional<QString>& apiKey)
{
    if (m_isRunning)
        return;
    m_lastRequest.reset();
    m_connectionTestSucceeded = false;
    const auto refuse = [this](std::exception_ptr error) {
        recordFailure(DiagnosticOperation::aiConnectionTest, error);
        m_errorMessage = safeMessage(error);
        m_status = L10n::tr("Connection test failed.");
        publish();
    };
    AIConfiguration validated;
    QString key;
    try {
        AIConfiguration draft = configuration;
        draft.includeAppContent = false;
        draft.cloudEnabled = true;
        validated = draft.validated();
        key = apiKey.value_or(QString()).trimmed();
        if (!key.isEmpty() && !OpenAICompatibleProvider::acceptsAPIKey(key))
            throw AIError(AIError::Case::invalidAPIKey);
    } catch (...) {
        refuse(std::current_exception());
        return;
    }
    if (!key.isEmpty()) {
        startConnectionTest(validated, key);
        return;
    }
    startWithKey(
        validated.baseURL,
        [this, validated](const QString& saved) {
            if (saved.trimmed().isEmpty())
                throw AIError(AIError::Case::missingAPIKey);
            startConnectionTest(validated, saved.trimmed());
        },
        refuse);
}

void AIService::startConnectionTest(const AIConfiguration& validated, const QString& key)
{
    const QUuid run = begin(L10n::tr("Testing connection…"), DiagnosticOperation::aiConnectionTest);
    const CancellationToken token = m_task;
    const ConnectionTester tester = m_dependencies.connectionTester;
    runOff<bool>(
        Lane::interactive, [token, tester, validated, key, run] {
            token.check();
            DiagnosticContext::Binding binding(run);
            tester(validated, key, token);
            token.check();
            return true;
        },
        [this, run](AsyncResult<bool> result) {
            if (run != m_runID)
                return;
            if (result.succeeded()) {
                m_connectionTestSucceeded = true;
                finish(run, L10n::tr("Connection successful. The model responded."));
                return;
            }
            fail(result.error(), run, L10n::tr("Connection test failed."));
        });
}

template <typename Saved>
bool AIService::saveResult(const QUuid& run, const Saved& saved, ActivityStore& store, qint64 revision,
                           const QString& unsavedMessage, const std::function<void()>& undo)
{
    // A result that cannot be kept is still shown, with the message.
    const Instant saveStart = m_clock->now();
    m_diagnostics.record(DiagnosticOperation::aiCacheSave, DiagnosticOutcome::started, run);
    try {
        if (!m_cache)
            throw AIError(AIError::Case::requestFailed);
        m_cache->save(saved);
        m_diagnostics.record(DiagnosticOperation::aiCacheSave, DiagnosticOutcome::succeeded, run,
                             elapsedMS(saveStart));
    } catch (...) {
        m_diagnostics.record(DiagnosticOperation::aiCacheSave, DiagnosticOutcome::failed, run, elapsedMS(saveStart),
                             std::nullopt, std::nullopt, diagnosticFailure(std::current_exception()));
        m_errorMessage = unsavedMessage;
    }
    if (m_dependencies.didSaveResult)
        m_dependencies.didSaveResult();
    // The history moved while the result was saved: the result is taken back
    // and the request fails as historyChanged.
    try {
        if (store.historyRevision() != revision) {
            const Instant clearStart = m_clock->now();
            m_diagnostics.record(DiagnosticOperation::aiCacheClear, DiagnosticOutcome::started, run);
            try {
                if (m_cache)
                    undo();
            } catch (...) {
                m_diagnostics.record(DiagnosticOperation::aiCacheClear, DiagnosticOutcome::failed, run,
                                     elapsedMS(clearStart), std::nullopt, std::nullopt,
                                     diagnosticFailure(std::current_exception()));
                throw;
            }
            m_diagnostics.record(DiagnosticOperation::aiCacheClear, DiagnosticOutcome::succeeded, run,
                                 elapsedMS(clearStart));
            throw AIError(AIError::Case::historyChanged);
        }
    } catch (...) {
        fail(std::current_exception(), run);
        return false;
    }
    return true;
}

void AIService::generateReview(Instant day)
{
    if (m_isRunning)
        return;
    m_lastRequest = Request{ Request::Kind::review, day, {}, 0, 0 };
    const auto refuse = [this](std::exception_ptr error) {
        recordFailure(DiagnosticOperation::aiReview, error);
        m_errorMessage = safeMessage(error);
        publish();
    };
    AIConfiguration configuration;
    try {
        configuration = checkedConfiguration();
    } catch (...) {
        refuse(std::current_exception());
        return;
    }
    startWithKey(
        configuration.baseURL, [this, day](const QString& key) { startReview(day, key); }, refuse);
}

void AIService::startReview(Instant day, const QString& key)
{
    const Context context = contextWithKey(key);
    m_displayDay = m_calendar.startOfDay(day);
    const QUuid run = begin(L10n::tr("Reading the selected day's history…"), DiagnosticOperation::aiReview);
    const CancellationToken token = m_task;
    const ReviewPreparer prepare = m_dependencies.prepareReview;
    const DayCalendar calendar = m_calendar;
    const std::optional<MaskingSettingsStore> maskingStore = m_activity.maskingStore();
    const AIProgress progress = progressHandler(run);
    const Instant start = m_displayDay;
    using Outcome = std::pair<PreparedReview, DailyReview>;
    runOff<Outcome>(
        Lane::interactive, [=] {
            const RedactionOptions masking = maskingStore ? maskingStore->load() : RedactionOptions::secrets;
            PreparedReview prepared = prepare(*context.store, start, calendar,
                                              context.configuration.includeAppContent, reviewMaximumBytes, masking,
                                              token);
            token.check();
            DailyReview review = [&] {
                DiagnosticContext::Binding binding(run);
                return context.engine->review(prepared.input, progress, token);
            }();
            token.check();
            if (context.store->historyRevision() != prepared.revision ||
                !context.store->containsAll(prepared.sourceEventIDs))
                throw AIError(AIError::Case::historyChanged);
            return Outcome{ std::move(prepared), std::move(review) };
        },
        [this, run, context](AsyncResult<Outcome> result) {
            if (!result.succeeded()) {
                fail(result.error(), run);
                return;
            }
            if (run != m_runID)
                return;
            const PreparedReview& prepared = result.value().first;
            SavedReview saved;
            saved.day = prepared.input.date;
            saved.generatedAt = m_clock->now();
            saved.configuration = context.configuration;
            saved.review = result.value().second;
            saved.totalEventCount = prepared.input.totalEventCount;
            saved.representedEventCount = prepared.input.records.size();
            saved.isPartial = prepared.input.isPartial;
            saved.historyRevision = prepared.revision;
            saved.sourceEventIDs = prepared.sourceEventIDs;

            if (!saveResult(run, saved, *context.store, prepared.revision,
                            L10n::tr("Review generated, but it could not be saved on this computer."),
                            [this] { m_cache->clearActivityDerivedResults(); }))
                return;
            if (m_calendar.startOfDay(saved.day) == m_displayDay)
                m_currentReview = saved;
            m_loadedRevision = prepared.revision;
            finish(run, L10n::tr("Review ready."));
        });
}

bool AIService::ask(const QString& question, Instant from, Instant to)
{
    if (m_isRunning)
        return false;
    m_lastRequest.reset();
    const QString trimmed = question.trimmed();
    if (trimmed.isEmpty() || Graphemes::count(trimmed) > maximumQuestionLength) {
        m_diagnostics.record(DiagnosticOperation::aiAnswer, DiagnosticOutcome::failed, QUuid::createUuid(),
                             std::nullopt, std::nullopt, std::nullopt,
                             DiagnosticFailure(DiagnosticFailure::Kind::validation));
        m_errorMessage = L10n::tr("Enter a question of up to 2,000 characters.");
        publish();
        return false;
    }
    m_lastRequest = Request{ Request::Kind::answer, 0, trimmed, from, to };
    const auto refuse = [this](std::exception_ptr error) {
        recordFailure(DiagnosticOperation::aiAnswer, error);
        m_errorMessage = safeMessage(error);
        publish();
    };
    AIConfiguration configuration;
    try {
        configuration = checkedConfiguration();
    } catch (...) {
        refuse(std::current_exception());
        return false;
    }
    return startWithKey(
        configuration.baseURL,
        [this, trimmed, from, to](const QString& key) { startAnswer(trimmed, from, to, key); }, refuse);
}

void AIService::startAnswer(const QString& trimmed, Instant from, Instant to, const QString& key)
{
    const Context context = contextWithKey(key);
    const qint64 revision = context.store->historyRevision();
    const auto history = std::make_shared<HistoryQueryService>(
        context.store, from, to, context.configuration.includeAppContent, std::nullopt, revision, std::nullopt,
        HistoryQueryService::defaultMaximumRange, masking(), m_clock);
    const QUuid run = begin(L10n::tr("Searching your saved history…"), DiagnosticOperation::aiAnswer);
    const CancellationToken token = m_task;
    const AIProgress progress = progressHandler(run);
    const QString timeZone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    using Outcome = std::pair<HistoryAnswer, QStringList>;
    runOff<Outcome>(
        Lane::interactive, [=] {
            HistoryAnswer answer = [&] {
                DiagnosticContext::Binding binding(run);
                return context.engine->answer(trimmed, *history, timeZone, progress, token);
            }();
            token.check();
            QStringList ids = history->seenEventIDs().values();
            std::sort(ids.begin(), ids.end());
            if (context.store->historyRevision() != revision || !context.store->containsAll(ids))
                throw AIError(AIError::Case::historyChanged);
            return Outcome{ std::move(answer), std::move(ids) };
        },
        [this, run, context, trimmed, from, to, revision](AsyncResult<Outcome> result) {
            if (!result.succeeded()) {
                fail(result.error(), run);
                return;
            }
            if (run != m_runID)
                return;
            SavedAnswer saved;
            saved.id = QUuid::createUuid();
            saved.question = trimmed;
            saved.answer = result.value().first;
            saved.generatedAt = m_clock->now();
            saved.from = from;
            saved.to = to;
            saved.configuration = context.configuration;
            saved.historyRevision = revision;
            saved.sourceEventIDs = result.value().second;

            if (!saveResult(run, saved, *context.store, revision,
                            L10n::tr("Answer generated, but it could not be saved on this computer."),
                            [this, id = saved.id] { m_cache->removeAnswer(id); }))
                return;
            m_answers.append(saved);
            m_loadedRevision = revision;
            finish(run, L10n::tr("Answer ready."));
        });
}

void AIService::retryLastRequest()
{
    if (m_isRunning || !m_errorMessage || !m_lastRequest)
        return;
    const Request request = *m_lastRequest;
    if (request.kind == Request::Kind::review)
        generateReview(request.day);
    else
        ask(request.question, request.from, request.to);
}

void AIService::loadReview(Instant day)
{
    m_displayDay = m_calendar.startOfDay(day);
    const std::shared_ptr<ActivityStore> store = m_activity.store();
    if (!store) {
        m_currentReview.reset();
        publish();
        return;
    }
    try {
        const qint64 revision = store->historyRevision();
        const QUuid operation = QUuid::createUuid();
        const Instant start = m_clock->now();
        m_diagnostics.record(DiagnosticOperation::aiCacheLoad, DiagnosticOutcome::started, operation);
        AIResultStore::Loaded loaded;
        if (m_cache) {
            try {
                loaded = m_cache->load(revision, m_clock->now());
            } catch (...) {
                m_diagnostics.record(DiagnosticOperation::aiCacheLoad, DiagnosticOutcome::failed, operation,
                                     elapsedMS(start), std::nullopt, std::nullopt,
                                     diagnosticFailure(std::current_exception()));
                throw;
            }
        }
        m_diagnostics.record(DiagnosticOperation::aiCacheLoad, DiagnosticOutcome::succeeded, operation,
                             elapsedMS(start));
        m_currentReview.reset();
        for (const SavedReview& review : loaded.reviews) {
            if (m_calendar.startOfDay(review.day) == m_displayDay) {
                m_currentReview = review;
                break;
            }
        }
        m_answers = loaded.answers;
        m_loadedRevision = revision;
    } catch (...) {
        m_currentReview.reset();
        m_answers.clear();
        m_lastRequest.reset();
        m_errorMessage = L10n::tr("Saved AI results could not be read. Clear AI results to start again.");
    }
    publish();
}

std::optional<ActivityEvent> AIService::sourceEvent(const QString& id)
{
    const std::shared_ptr<ActivityStore> store = m_activity.store();
    if (!store)
        return std::nullopt;
    std::optional<qint64> revision;
    try {
        revision = store->historyRevision();
    } catch (...) {
    }
    if (revision && revision == m_loadedRevision) {
        try {
            return store->event(id);
        } catch (...) {
            return std::nullopt;
        }
    }
    if (!m_loadedRevision)
        return std::nullopt;
    m_loadedRevision.reset();
    QPointer<AIService> self(this);
    Dispatch::toOwner(this, [self] {
        if (self)
            self->invalidateHistory();
    });
    return std::nullopt;
}

void AIService::invalidateHistory()
{
    m_suggestionGeneration = QUuid::createUuid();
    m_lastRequest.reset();
    m_currentReview.reset();
    m_loadedRevision.reset();
    if (const std::shared_ptr<ActivityStore> store = m_activity.store()) {
        try {
            m_loadedRevision = store->historyRevision();
        } catch (...) {
        }
    }
    cancel();
    const QUuid operation = QUuid::createUuid();
    const Instant start = m_clock->now();
    m_diagnostics.record(DiagnosticOperation::aiCacheClear, DiagnosticOutcome::started, operation);
    try {
        if (m_cache)
            m_cache->clearActivityDerivedResults();
        if (m_todoStore)
            m_todoStore->clear();
        m_diagnostics.record(DiagnosticOperation::aiCacheClear, DiagnosticOutcome::succeeded, operation,
                             elapsedMS(start));
    } catch (...) {
        m_diagnostics.record(DiagnosticOperation::aiCacheClear, DiagnosticOutcome::failed, operation,
                             elapsedMS(start), std::nullopt, std::nullopt,
                             diagnosticFailure(std::current_exception()));
        m_errorMessage =
            L10n::tr("Saved AI results could not be cleared. They will be hidden until history is reloaded.");
    }
    m_status = L10n::tr("History changed. Saved conversations are kept.");
    publish();
}

void AIService::clearAIResults()
{
    m_suggestionGeneration = QUuid::createUuid();
    m_lastRequest.reset();
    cancel();
    const QUuid operation = QUuid::createUuid();
    const Instant start = m_clock->now();
    m_diagnostics.record(DiagnosticOperation::aiCacheClear, DiagnosticOutcome::started, operation);
    try {
        if (!m_cache)
            throw AIError(AIError::Case::requestFailed);
        Q_EMIT didClearResults();
        if (m_todoStore)
            m_todoStore->clear();
        m_cache->clear();
        m_diagnostics.record(DiagnosticOperation::aiCacheClear, DiagnosticOutcome::succeeded, operation,
                             elapsedMS(start));
        m_currentReview.reset();
        m_answers.clear();
        m_errorMessage.reset();
        m_status = L10n::tr("Saved AI results cleared. Your activity history is unchanged.");
    } catch (...) {
        m_diagnostics.record(DiagnosticOperation::aiCacheClear, DiagnosticOutcome::failed, operation,
                             elapsedMS(start), std::nullopt, std::nullopt,
                             diagnosticFailure(std::current_exception()));
        m_errorMessage = L10n::tr("Saved AI results could not be cleared. Try again.");
    }
    publish();
}

// MARK: - Background requests

template <typename T>
void AIService::runBackground(std::function<T(ZorvikAIEngine& engine)> task,
                              std::function<void(AsyncResult<T>)> completion, CancellationToken cancellation)
{
    Context context;
    try {
        context = quietContext();
    } catch (...) {
        completion(AsyncResult<T>::failure(std::current_exception()));
        return;
    }
    const QUuid tracked = trackBackground(cancellation);
    runOff<T>(
        Lane::background, [context, task = std::move(task), cancellation] {
            DiagnosticContext::Binding binding(QUuid::createUuid());
            T result = task(*context.engine);
            cancellation.check();
            return result;
        },
        [this, tracked, context, completion = std::move(completion)](AsyncResult<T> result) {
            m_backgroundRuns.remove(tracked);
            if (result.succeeded() && !sameConfiguration(context.configuration))
                result = AsyncResult<T>::failure(std::make_exception_ptr(CancellationError()));
            completion(std::move(result));
        });
}

void AIService::summarizeTimeline(const TimelineNarrativeInput& input, AsyncCompletion<TimelineNarrative> completion,
                                  CancellationToken cancellation)
{
    runBackground<TimelineNarrative>(
        [input, cancellation](ZorvikAIEngine& engine) { return engine.summarizeTimeline(input, cancellation); },
        std::move(completion), cancellation);
}

void AIService::morningNote(const MorningNoteInput& input, AsyncCompletion<MorningNote> completion,
                            CancellationToken cancellation)
{
    runBackground<MorningNote>(
        [input, cancellation](ZorvikAIEngine& engine) { return engine.morningNote(input, cancellation); },
        std::move(completion), cancellation);
}

void AIService::refreshTodos(Instant day, bool force, double maximumAge, AsyncCompletion<TodoSnapshot> completion,
                             CancellationToken cancellation)
{
    const QUuid generation = m_suggestionGeneration;
    AIConfiguration validated;
    std::shared_ptr<ActivityStore> store;
    TodoSnapshot snapshot;
    std::shared_ptr<ZorvikAIEngine> engine;
    try {
        validated = m_configuration.validated();
        store = m_activity.store();
        if (!store || !m_todoStore)
            throw AIError(AIError::Case::noHistory);
        snapshot = m_todoStore->load(store->historyRevision());
        if (!force && snapshot.configuration == validated && snapshot.generatedAt &&
            m_clock->now() - *snapshot.generatedAt < maximumAge) {
            completion(AsyncResult<TodoSnapshot>::success(snapshot));
            return;
        }
        if (!force)
            engine = quietContext().engine;
    } catch (...) {
        completion(AsyncResult<TodoSnapshot>::failure(std::current_exception()));
        return;
    }
    if (!force) {
        runTodoRefresh(day, generation, validated, store, snapshot, engine, std::move(completion), cancellation);
        return;
    }
    // A refresh the user asked for may unlock the keyring: it goes on once
    // the keyring answered.
    readInteractiveKey(validated.baseURL, [this, day, generation, validated, store, snapshot, completion,
                                           cancellation](AsyncResult<std::optional<QString>> key) {
        std::shared_ptr<ZorvikAIEngine> engine;
        try {
            engine = contextWithKey(key.get().value_or(QString())).engine;
        } catch (...) {
            completion(AsyncResult<TodoSnapshot>::failure(std::current_exception()));
            return;
        }
        runTodoRefresh(day, generation, validated, store, snapshot, engine, completion, cancellation);
    });
}

void AIService::runTodoRefresh(Instant day, const QUuid& generation, const AIConfiguration& validated,
                               const std::shared_ptr<ActivityStore>& store, const TodoSnapshot& snapshot,
                               const std::shared_ptr<ZorvikAIEngine>& engine, AsyncCompletion<TodoSnapshot> completion,
                               CancellationToken cancellation)
{
    const ReviewPreparer prepare = m_dependencies.prepareReview;
    const DayCalendar calendar = m_calendar;
    const std::optional<MaskingSettingsStore> maskingStore = m_activity.maskingStore();
    const std::shared_ptr<Clock> clock = m_clock;
    struct Outcome {
        TodoSnapshot result;
        PreparedReview prepared;
    };
    const QUuid tracked = trackBackground(cancellation);
    runOff<std::shared_ptr<Outcome>>(
        Lane::background, [=] {
            const RedactionOptions masking = maskingStore ? maskingStore->load() : RedactionOptions::secrets;
            auto outcome = std::make_shared<Outcome>();
            outcome->prepared = prepare(*store, day, calendar, validated.includeAppContent, reviewMaximumBytes,
                                        masking, cancellation);
            const QStringList& ids = outcome->prepared.sourceEventIDs;
            TodoToolSession session(snapshot, QSet<QString>(ids.begin(), ids.end()), clock);
            engine->reconcileTodos(outcome->prepared.input, session, cancellation);
            cancellation.check();
            outcome->result = session.result();
            return outcome;
        },
        [this, tracked, generation, validated, store, completion](AsyncResult<std::shared_ptr<Outcome>> done) {
            m_backgroundRuns.remove(tracked);
            try {
                const Outcome& outcome = *done.get();
                if (generation != m_suggestionGeneration || !sameConfiguration(validated) ||
                    store->historyRevision() != outcome.prepared.revision ||
                    !store->containsAll(outcome.prepared.sourceEventIDs) || !m_todoStore)
                    throw AIError(AIError::Case::historyChanged);
                // Marks set by hand while the refresh ran are kept.
                TodoSnapshot result =
                    TodoManualMarks::carriedOver(outcome.result, m_todoStore->load(outcome.prepared.revision));
                result.generatedAt = m_clock->now();
                result.configuration = validated;
                result.revision = outcome.prepared.revision;
                m_todoStore->save(result);
                completion(AsyncResult<TodoSnapshot>::success(result));
            } catch (...) {
                completion(AsyncResult<TodoSnapshot>::failure(std::current_exception()));
            }
        });
}

TodoSnapshot AIService::setTodoCompleted(const QUuid& id, bool completed)
{
    const std::shared_ptr<ActivityStore> store = m_activity.store();
    if (!store || !m_todoStore)
        throw AIError(AIError::Case::noHistory);
    TodoSnapshot snapshot = m_todoStore->load(store->historyRevision());
    const auto item =
        std::find_if(snapshot.items.begin(), snapshot.items.end(), [&](const TodoItem& each) { return each.id == id; });
    if (item == snapshot.items.end())
        throw AIError(AIError::Case::historyChanged);
    item->status = completed ? TodoStatus::completed : TodoStatus::pending;
    item->manualStatus = item->status;
    item->updatedAt = m_clock->now();
    m_todoStore->save(snapshot);
    return snapshot;
}

} // namespace zorvik
