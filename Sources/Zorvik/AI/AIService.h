#pragma once

#include "AICredentialStoring.h"
#include "AIConfiguration.h"
#include "AIResultStore.h"
#include "AsyncResult.h"
#include "CancellationToken.h"
#include "Clock.h"
#include "DayCalendar.h"
#include "DiagnosticFailure.h"
#include "DiagnosticLog.h"
#include "DiagnosticOperation.h"
#include "MorningNote.h"
#include "MorningNoteInput.h"
#include "Redaction/RedactionOptions.h"
#include "ReviewInput.h"
#include "SavedAnswer.h"
#include "SavedReview.h"
#include "TimelineNarrative.h"
#include "TimelineNarrativeInput.h"
#include "TodoSnapshot.h"
#include "TodoStore.h"
#include "UserDefaults.h"
#include "ZorvikAIEngine.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QUuid>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

class ActivityService;
class ActivityStore;
class ActivityEvent;

/// The app's one facade over the language model: the user's AI settings and
/// API key, the engine of each request, the one interactive request at a time
/// (connection test, day review, history answer) with its status and error
/// texts, the saved results, the history-revision guard that keeps a result
/// only when the history did not change meanwhile, and the background
/// requests (recaps, morning note, to-dos).
///
/// Lives on the main thread: every call is made there, every signal is
/// emitted there. Model calls and history reads run on background threads;
/// their results come back only while the run that asked for them is current.
class AIService final : public QObject {
    Q_OBJECT
public:
    /// The last review or answer request, kept for retry until one finishes.
    struct Request {
        enum class Kind { review, answer };
        Kind kind = Kind::answer;
        /// The day of a review.
        Instant day = 0;
        /// The trimmed question of an answer, and its range.
        QString question;
        Instant from = 0;
        Instant to = 0;
        friend bool operator==(const Request&, const Request&) = default;
    };

    /// What a day's review or to-do refresh reads: the model's input, the
    /// history revision it was read under and every event it holds.
    struct PreparedReview {
        ReviewInput input { 0, QString(), {}, 0, false, AppLanguage::english };
        qint64 revision = 0;
        QStringList sourceEventIDs;
    };

    /// Builds the engine of one request from the validated settings and the key.
    using EngineFactory =
        std::function<std::unique_ptr<ZorvikAIEngine>(const AIConfiguration& configuration, const QString& apiKey)>;
    /// Performs a connection test; blocks (off the main thread) and throws.
    using ConnectionTester = std::function<void(const AIConfiguration& configuration, const QString& apiKey,
                                                const CancellationToken& cancellation)>;
    /// Reads one day for a review (off the main thread), stopping with a
    /// CancellationError once `cancellation` is cancelled; throws.
    using ReviewPreparer = std::function<PreparedReview(ActivityStore& store, Instant day, const DayCalendar& calendar,
                                                        bool includeContent, qint64 maximumBytes,
                                                        const RedactionOptions& masking,
                                                        const CancellationToken& cancellation)>;

    /// What a test or the app may put in place of the defaults.
    struct Dependencies {
        /// Default: the cloud engine with the masking settings read at each call.
        EngineFactory engineFactory;
        /// Default: the cloud engine's connection test with secrets-only masking.
        ConnectionTester connectionTester;
        /// Default: the review preparation of the AI library.
        ReviewPreparer prepareReview;
        /// The wall clock (default: the system clock).
        std::shared_ptr<Clock> clock;
        /// The calendar of days (default: the system zone).
        std::optional<DayCalendar> calendar;
        /// Runs right after a finished result was saved, before the history
        /// revision is read again (tests use it to move the history).
        std::function<void()> didSaveResult;
    };

    static constexpr const char* configurationKey = "aiConfiguration";
    /// The longest accepted question, in user-perceived characters.
    static constexpr qsizetype maximumQuestionLength = 2000;
    /// Bytes of history one review or to-do refresh may send.
    static constexpr qint64 reviewMaximumBytes = 60000;
    /// Threads of the interactive and of the background model calls.
    static constexpr int interactiveThreads = 2;
    static constexpr int backgroundThreads = 3;

    AIService(ActivityService& activity, UserDefaults defaults, std::shared_ptr<AICredentialStoring> credentials,
              DiagnosticLog& diagnostics, Dependencies dependencies = {}, QObject* parent = nullptr);
    /// Cancels the running request; no late result reaches anything.
    ~AIService() override;
    AIService(const AIService&) = delete;
    AIService& operator=(const AIService&) = delete;

    /// The facade of the app: the environment's defaults and keyring service,
    /// the shared diagnostic log.
    /// The app's one AI facade over `activity`, made on first use with the
    /// defaults and owned by the recording controller.
    static AIService& shared(ActivityService& activity);
    static std::unique_ptr<AIService> makeDefault(ActivityService& activity, QObject* parent = nullptr);

    /// Cloud backend, the DeepSeek endpoint, "deepseek-flash", app content
    /// off, cloud AI off.
    static AIConfiguration defaultConfiguration();
    /// Trimmed, every trailing "/" removed: the account of an endpoint's key.
    static QString normalizedEndpoint(const QString& baseURL);
    /// "Ready when you are." in the interface language.
    static QString idleStatus();
    /// The status of an interactive request while the keyring is asked for its key.
    static QString keyringWaitStatus();
    /// The user-facing text of an error; raw descriptions never reach the user.
    static QString safeMessage(std::exception_ptr error);
    static DiagnosticFailure diagnosticFailure(std::exception_ptr error);

    // Read by the views.
    const AIConfiguration& configuration() const { return m_configuration; }
    bool isRunning() const { return m_isRunning; }
    const QString& status() const { return m_status; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    /// Whether the model answered the last connection test; false while one runs.
    bool lastConnectionTestSucceeded() const { return m_connectionTestSucceeded; }
    const std::optional<Request>& lastRequest() const { return m_lastRequest; }
    const std::optional<SavedReview>& currentReview() const { return m_currentReview; }
    const QList<SavedAnswer>& answers() const { return m_answers; }
    /// The to-do file of the storage root; absent without a database location.
    const std::optional<TodoStore>& todoStore() const { return m_todoStore; }
    ActivityService& activity() const { return m_activity; }
    /// Called before every didChange.
    std::function<void()> onChange;

    // Settings.

    /// Whether a key is stored for the configuration's endpoint. Never throws,
    /// never prompts; a failed check counts (and is remembered) as false.
    bool hasAPIKey(const AIConfiguration& configuration);
    /// Whether the saved settings validate and a key is stored for their
    /// endpoint. Never throws, never prompts.
    bool modelIsReady();
    /// Validates (with cloud AI taken as on), stores a non-blank key in the
    /// keyring (a blank one keeps the saved key), stores the settings and
    /// cancels a running request. Throws AIError, AICredentialError or an
    /// encoding error; then nothing but an already saved key changed.
    void saveConfiguration(const AIConfiguration& configuration, const std::optional<QString>& apiKey);

    // The interactive request.

    /// Tests a draft (never stored) with the typed key, else the saved one.
    void testConnection(const AIConfiguration& configuration, const std::optional<QString>& apiKey);
    void generateReview(Instant day);
    /// Whether a run started: false while one runs, for a question that is
    /// blank or longer than 2,000 characters, and when the checks fail. A run
    /// whose key the keyring gives only later (its unlock prompt open) starts
    /// by waiting for it; when the keyring then answers with no key or an
    /// error, the run ends with that error as a refused question would.
    bool ask(const QString& question, Instant from, Instant to);
    void cancel();
    /// Repeats the last review or answer after a failure.
    void retryLastRequest();
    /// Reloads the saved review of `day` and every saved answer.
    void loadReview(Instant day);
    /// The event behind a citation while the loaded results match the
    /// history; after a change nothing, and the loaded results are dropped.
    std::optional<ActivityEvent> sourceEvent(const QString& id);
    /// Empties the saved AI results and to-dos; never the history.
    void clearAIResults();

    // Background requests: never a keyring prompt (except a forced to-do
    // refresh), never the interactive slot; completions run on the main thread.

    void summarizeTimeline(const TimelineNarrativeInput& input, AsyncCompletion<TimelineNarrative> completion,
                           CancellationToken cancellation = CancellationToken());
    void morningNote(const MorningNoteInput& input, AsyncCompletion<MorningNote> completion,
                     CancellationToken cancellation = CancellationToken());
    /// The to-dos of `day`: the saved list while it is younger than
    /// `maximumAge` seconds and made under the same settings (unless
    /// `force`), else a new one from the model with the user's own marks kept.
    void refreshTodos(Instant day, bool force, double maximumAge, AsyncCompletion<TodoSnapshot> completion,
                      CancellationToken cancellation = CancellationToken());
    /// Marks a to-do done or not; throws AIError::historyChanged when it is
    /// not in the current list, AIError::noHistory without stores.
    TodoSnapshot setTodoCompleted(const QUuid& id, bool completed);

Q_SIGNALS:
    /// The visible state changed (after onChange).
    void didChange();
    /// The user cleared the saved results; emitted before the stores are emptied.
    void didClearResults();
    /// The known presence of the configured endpoint's key changed, or a key was saved.
    void credentialsDidChange();

private:
    struct Context {
        std::shared_ptr<ZorvikAIEngine> engine;
        AIConfiguration configuration;
        std::shared_ptr<ActivityStore> store;
    };

    /// Keeps what a read found of an endpoint's key for this run; an
    /// interactive read that changes the configured endpoint's known presence
    /// posts credentialsDidChange.
    void rememberKey(const QString& endpoint, const std::optional<QString>& key, bool interactive);
    /// The remembered key, else the keyring's without a prompt (throws).
    std::optional<QString> quietAPIKey(const QString& baseURL);
    /// The remembered key, else the keyring's, whose unlock prompt may stay
    /// open a while: `done` runs on the main thread, at once when the store
    /// answers at once, never after the facade is gone.
    void readInteractiveKey(const QString& baseURL, AICredentialStoring::KeyCompletion done);
    /// Starts an interactive request with the key of `baseURL`: `start` runs
    /// with it (a throw counts as a refusal). Without a key, or when the
    /// keyring fails, `refuse` gets the error. False when the request was
    /// refused at once; true when it started or waits for the keyring, which
    /// counts as running (cancellable, with its own status) until it answers.
    bool startWithKey(const QString& baseURL, std::function<void(const QString& key)> start,
                      std::function<void(std::exception_ptr error)> refuse);
    /// The remembered presence of an endpoint's key: -1 unknown, 0 absent, 1 present.
    int presenceState(const QString& endpoint) const;
    /// Validated settings, the history and an engine with `key` (throws).
    Context contextWithKey(const QString& key);
    /// The same with the key found without a prompt, for background requests.
    Context quietContext();
    /// The validated settings, when the history is there too (throws): what
    /// a request needs before its key is read.
    AIConfiguration checkedConfiguration() const;
    void startAnswer(const QString& trimmed, Instant from, Instant to, const QString& key);
    void startReview(Instant day, const QString& key);
    void startConnectionTest(const AIConfiguration& validated, const QString& key);
    void runTodoRefresh(Instant day, const QUuid& generation, const AIConfiguration& validated,
                        const std::shared_ptr<ActivityStore>& store, const TodoSnapshot& snapshot,
                        const std::shared_ptr<ZorvikAIEngine>& engine, AsyncCompletion<TodoSnapshot> completion,
                        CancellationToken cancellation);
    void publish();
    qint64 elapsedMS(Instant start) const;
    QUuid begin(const QString& status, DiagnosticOperation operation);
    /// Ends the run as cancelled, or as failed with `failedStatus` (default:
    /// the retry hint) as its status.
    void fail(std::exception_ptr error, const QUuid& run, const std::optional<QString>& failedStatus = std::nullopt);
    void finish(const QUuid& run, const QString& status);
    /// Keeps a finished result; false (the request failed) when the history
    /// moved meanwhile, after `undo` took the result back out of the cache.
    template <typename Saved>
    bool saveResult(const QUuid& run, const Saved& saved, ActivityStore& store, qint64 revision,
                    const QString& unsavedMessage, const std::function<void()>& undo);
    void completeDiagnostic(DiagnosticOutcome outcome, std::optional<DiagnosticFailure> failure = std::nullopt);
    AIProgress progressHandler(const QUuid& run);
    void updateProgress(const QString& text, const QUuid& run);
    void recordFailure(DiagnosticOperation operation, std::exception_ptr error);
    void invalidateHistory();
    bool sameConfiguration(const AIConfiguration& validated) const;
    RedactionOptions masking() const;
    /// Which threads a model call runs on: the interactive request never
    /// waits behind background work, and neither waits behind other work of
    /// the app (both lanes are the facade's own, apart from the shared pool).
    enum class Lane { interactive, background };
    /// Runs `work` on `lane`; `done` gets its outcome on the main thread,
    /// unless the facade is gone by then.
    template <typename T>
    void runOff(Lane lane, std::function<T()> work, std::function<void(AsyncResult<T>)> done);
    /// Tracks a background request's token until its completion, so that the
    /// facade's end stops it.
    QUuid trackBackground(const CancellationToken& cancellation);
    /// One background model task: `task` runs on the engine off the main
    /// thread; a result made under settings that changed meanwhile arrives as
    /// a cancellation.
    template <typename T>
    void runBackground(std::function<T(ZorvikAIEngine& engine)> task, std::function<void(AsyncResult<T>)> completion,
                       CancellationToken cancellation);
    void finishAnswer(const QUuid& run, SavedAnswer answer);
    void finishReview(const QUuid& run, SavedReview review);

    ActivityService& m_activity;
    UserDefaults m_defaults;
    std::shared_ptr<AICredentialStoring> m_credentials;
    DiagnosticLog& m_diagnostics;
    Dependencies m_dependencies;
    DayCalendar m_calendar;
    std::shared_ptr<Clock> m_clock;

    QHash<QString, bool> m_credentialPresence;
    QHash<QString, QString> m_sessionKeys;
    std::optional<std::pair<DiagnosticOperation, Instant>> m_diagnosticRun;
    std::optional<AIResultStore> m_cache;
    std::optional<TodoStore> m_todoStore;
    CancellationToken m_task;
    QUuid m_runID;
    QUuid m_suggestionGeneration;
    bool m_historyWasReady = false;
    Instant m_displayDay = 0;
    std::optional<qint64> m_loadedRevision;

    AIConfiguration m_configuration;
    bool m_isRunning = false;
    QString m_status;
    std::optional<QString> m_errorMessage;
    bool m_connectionTestSucceeded = false;
    std::optional<Request> m_lastRequest;
    std::optional<SavedReview> m_currentReview;
    QList<SavedAnswer> m_answers;

    QHash<QUuid, CancellationToken> m_backgroundRuns;
    /// The interactive lane (a cancelled run may still be stopping while the
    /// next one starts) and the background lane (recaps, morning note, to-dos).
    std::unique_ptr<QThreadPool> m_interactiveCalls;
    std::unique_ptr<QThreadPool> m_backgroundCalls;
};

} // namespace zorvik
