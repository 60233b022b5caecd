#pragma once

#include "ActivityRecording.h"
#include "AppshotShortcut.h"
#include "Shared/RecordingIndicator.h"

#include "ActivityEvent.h"
#include "ActivityStore.h"
#include "CancellationToken.h"
#include "CapturePolicy.h"
#include "Clock.h"
#include "DayCalendar.h"
#include "DiagnosticLog.h"
#include "HistoryRepository.h"
#include "Redaction/MaskingSettingsStore.h"
#include "Scheduler.h"
#include "SerialQueue.h"
#include "UserDefaults.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

/// The app's one recording controller and its facade over the stored
/// history. It turns the user defaults into the recording switches and the
/// capture policy, opens the history asynchronously, owns the recorder and
/// starts and stops it as permissions and switches change, and runs every
/// store write, in order, on its one serial queue "app.zorvik.activity-store".
/// Lives on the main thread; every public call is made there, every signal is
/// emitted there. Observers of the three change signals get the controller as
/// the sender.
class ActivityService final : public QObject {
    Q_OBJECT
public:
    /// What a test or the app may put in place of the platform's parts.
    struct Dependencies {
        /// Makes the recorder for the policy read at construction
        /// (default: ActivityRecording::makeDefault).
        std::function<std::unique_ptr<ActivityRecording>(const CapturePolicy&)> makeRecorder;
        /// The wall clock (default: the system clock).
        std::shared_ptr<Clock> clock;
        /// Seconds of system uptime, for durations and spacing (default: the monotonic clock).
        std::shared_ptr<Clock> uptime;
        /// Delayed change notices and the capture heartbeat (default: event-loop timers).
        std::shared_ptr<Scheduler> scheduler;
        /// The calendar of "the same day" for content de-duplication (default: the system zone).
        std::optional<DayCalendar> calendar;
    };

    // User-defaults keys.
    static constexpr const char* recordingEnabledKey = "recordingEnabled";
    static constexpr const char* recordingPausedKey = "recordingPaused";
    static constexpr const char* appshotsEnabledKey = "appshotsEnabled";
    static constexpr const char* appshotShortcutKey = "appshotShortcut";
    static constexpr const char* captureAppContentKey = "captureAppContent";
    static constexpr const char* includeBrowsersKey = "includeBrowsers";
    static constexpr const char* captureWindowTitlesKey = "captureWindowTitles";
    static constexpr const char* excludedApplicationIDsKey = "excludedApplicationIDs";
    static constexpr const char* contentExcludedApplicationIDsKey = "contentExcludedApplicationIDs";
    static constexpr const char* electronAccessibilityKey = "electronAccessibility";

    /// Seconds between two extensions of the open capture span.
    static constexpr double heartbeatInterval = 60;
    /// Content-capture notices reach observers at most once per this many seconds.
    static constexpr double publishInterval = 1;
    /// Content-capture diagnostic records are written at most once per this many seconds of uptime.
    static constexpr double captureDiagnosticInterval = 60;

    /// `databaseURL` absent: `activity.sqlite` under the environment's storage
    /// root. In preview the history is never opened and nothing is recorded.
    /// Without background work the recorder never starts and the switches
    /// cannot be changed. Not in preview, the history starts opening at once.
    ActivityService(bool preview, UserDefaults defaults, std::optional<QUrl> databaseURL, DiagnosticLog& diagnostics,
                    bool allowsBackgroundWork, Dependencies dependencies = {}, QObject* parent = nullptr);
    /// Waits for the queued writes; nothing queued reaches the controller afterwards.
    ~ActivityService() override;
    ActivityService(const ActivityService&) = delete;
    ActivityService& operator=(const ActivityService&) = delete;

    // Readable state.

    UserDefaults& defaults() { return m_defaults; }
    /// The open store; absent until the history has opened.
    std::shared_ptr<ActivityStore> store() const { return m_store; }
    /// The history reads of the day and search views.
    std::shared_ptr<HistoryRepository> historyRepository() const { return m_historyRepository; }
    /// The database file; absent in preview.
    std::optional<QUrl> databaseURL() const { return m_databaseURL; }
    bool isLoading() const { return m_isLoading; }
    /// The last failure that needs the user's attention.
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }
    /// The recorder's last reported status.
    QString recorderStatus() const { return m_recorderStatus; }
    bool isEnabled() const { return m_isEnabled; }
    bool isPaused() const { return m_isPaused; }
    bool appshotsEnabled() const { return m_appshotsEnabled; }
    AppshotShortcut appshotShortcut() const { return m_appshotShortcut; }
    bool isPreview() const { return m_isPreview; }
    bool allowsBackgroundWork() const { return m_allowsBackgroundWork; }
    const CapturePolicy& policy() const { return m_policy; }
    /// Stores the policy's five keys, hands it to the recorder and posts a
    /// change; also when it equals the current one.
    void setPolicy(const CapturePolicy& policy);

    RecordingIndicator recordingIndicator() const;
    QString statusTitle() const;
    /// The masking settings beside the database; absent without a database URL.
    std::optional<MaskingSettingsStore> maskingStore() const;
    /// The context to attach to a new moment, if the recorder has one.
    std::optional<ActivityContext> contextForMoment();
    ActivityRecording& recorder() { return *m_recorder; }

    // Operations.

    /// Opens the history unless it is open or opening (or in preview, or shutting down).
    void openHistory();
    /// Re-reads the accessibility trust and starts or stops the recorder to match.
    void refreshPermissions();
    void enable();
    void disable();
    void togglePause();
    /// Ends recording for termination: stops the recorder (which ends the open
    /// capture span) and returns only when every queued write is in the file.
    void shutdown();
    void setAppshotShortcut(const AppshotShortcut& shortcut);
    void setAppshotsEnabled(bool enabled);

    // History writes, all queued in order on the store queue.

    /// Stores a moment now, also while recording is off or paused. The note is
    /// trimmed and kept even when empty.
    void saveMoment(const ActivityContext& context, const QString& note);
    /// Stores an appshot with its JPEG bytes; `completion` runs exactly once on
    /// the main thread with the stored event, or with nothing when it was not
    /// stored (at once, before returning, in preview, before the history has
    /// opened or when the policy refuses the event).
    void saveAppshot(const ActivityEvent& event, const std::optional<QByteArray>& image,
                     std::function<void(std::optional<ActivityEvent>)> completion);
    /// Where an appshot's image lies; nothing for events without an image or before the history opened.
    std::optional<QUrl> appshotImageURL(const ActivityEvent& event) const;
    /// Deletes one event and the saved AI results its deletion makes stale.
    void deleteEvent(const ActivityEvent& event);
    /// Pauses recording if it runs, then deletes all history and the saved AI
    /// results drawn from it. Recording stays paused.
    void clearHistory();

    /// Runs on the store queue after everything queued so far (tests, benchmarks).
    void drainWrites() { m_writes.drain(); }

Q_SIGNALS:
    /// "ZorvikActivityDidChange": recording state, settings, status or diagnostics changed.
    void didChange();
    /// "ZorvikHistoryDidChange": stored history changed. HistoryNotifications is posted with it.
    void historyDidChange();
    /// "ZorvikActivityDidDelete": history was deleted; `eventID` names the one
    /// deleted event, absent when all history was cleared. Emitted before
    /// historyDidChange of the same deletion.
    void didDelete(const std::optional<QString>& eventID);

private:
    struct Opening {
        CancellationToken cancellation;
        QUuid id;
        double startedAt = 0;
    };

    // Recorder callbacks.
    void accept(const ActivityEvent& event);
    void recordCaptureChange(bool capturing, std::optional<CaptureGapReason> reason);
    void recorderStatusChanged(const QString& status);
    void contentStatus(const ContentCaptureDiagnostic& diagnostic);

    void historyOpened(const Opening& opening, std::shared_ptr<ActivityStore> store);
    void historyOpenFailed(const Opening& opening, std::exception_ptr error);
    bool checkPermissions();
    void startRecorder();
    void publish(bool throttled);
    void postHistoryDidChange();
    void stopHeartbeat();
    void scheduleHeartbeat(const CancellationToken& token);
    void storageFailed();
    void mutateHistory(std::function<void(ActivityStore&)> operation, DiagnosticOperation diagnosticOperation,
                       const QString& failureMessage, std::optional<QString> eventID, bool alwaysInvalidate);
    qint64 elapsedMilliseconds(double since) const;
    /// The saved AI results: the folder "AI" beside the database file.
    static QString aiResultsFolder(const ActivityStore& store);

    UserDefaults m_defaults;
    DiagnosticLog& m_diagnostics;
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<Clock> m_uptime;
    std::shared_ptr<Scheduler> m_scheduler;
    DayCalendar m_calendar;

    std::unique_ptr<ActivityRecording> m_recorder;
    std::shared_ptr<ActivityStore> m_store;
    Instant m_lastPublished;
    std::optional<CancellationToken> m_pendingPublish;
    std::optional<Opening> m_opening;
    bool m_isShuttingDown = false;
    double m_lastCaptureDiagnosticAt;
    std::optional<bool> m_lastPermissionState;
    std::optional<CancellationToken> m_captureHeartbeat;
    std::shared_ptr<HistoryRepository> m_historyRepository;
    std::optional<QUrl> m_databaseURL;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    QString m_recorderStatus;
    bool m_isEnabled = false;
    bool m_isPaused = false;
    bool m_appshotsEnabled = true;
    AppshotShortcut m_appshotShortcut = AppshotShortcut::defaultShortcut();
    bool m_isPreview;
    bool m_allowsBackgroundWork;
    CapturePolicy m_policy;
    /// Cleared when the controller begins to go away; queued work checks it.
    std::shared_ptr<std::atomic<bool>> m_alive = std::make_shared<std::atomic<bool>>(true);

    // Last, so that it drains while everything above still lives.
    SerialQueue m_writes { QStringLiteral("app.zorvik.activity-store") };
};

} // namespace zorvik
