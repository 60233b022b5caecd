#pragma once

#include "Clock.h"
#include "DiagnosticExport.h"
#include "DiagnosticFailure.h"
#include "DiagnosticLogError.h"
#include "DiagnosticMirror.h"
#include "DiagnosticOperation.h"
#include "DiagnosticOutcome.h"
#include "DiagnosticRecord.h"
#include "DiagnosticSummary.h"
#include "SerialQueue.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace zorvik {

/// The privacy-safe operation journal: rotated JSON-lines files
/// diagnostics.0.jsonl (newest) … diagnostics.<maxFiles-1>.jsonl in one
/// folder, records older than retentionDays dropped, each record mirrored to
/// the system log. All file work runs on the serial queue
/// "app.zorvik.diagnostics" under an exclusive flock on the folder, so callers
/// never wait for the disk and several processes can share the folder. The
/// folder is treated as hostile: nothing is opened through a symbolic link,
/// every file must be a private regular file with one link.
///
/// The shared instance is disabled (records nothing, creates no folder) when
/// the environment variable ZORVIK_TEST_HOST is set, as the test programs do.
class DiagnosticLog {
public:
    using Record = DiagnosticRecord;
    using Export = DiagnosticExport;

    static constexpr qint64 kDefaultMaxFileBytes = 1048576;
    static constexpr qint64 kDefaultMaxFiles = 4;
    static constexpr qint64 kDefaultRetentionDays = 7;
    static constexpr int kFileNameSlots = 16;
    static constexpr const char* kTestHostVariable = "ZORVIK_TEST_HOST";

    /// A log over any folder. Clamps maxFileBytes to 512 … 4 MiB, maxFiles to
    /// 1 … 16 and retentionDays to 1 … 30. Nothing touches the disk until the
    /// first record.
    DiagnosticLog(const QString& directory, qint64 maxFileBytes = kDefaultMaxFileBytes,
                  qint64 maxFiles = kDefaultMaxFiles, qint64 retentionDays = kDefaultRetentionDays,
                  bool mirrorToSystemLog = true, std::shared_ptr<Clock> clock = Clock::system());
    /// The same with an explicit mirror (absent: no mirror).
    DiagnosticLog(const QString& directory, qint64 maxFileBytes, qint64 maxFiles, qint64 retentionDays,
                  std::shared_ptr<DiagnosticMirror> mirror, std::shared_ptr<Clock> clock);
    /// Runs the work still queued.
    ~DiagnosticLog();
    DiagnosticLog(const DiagnosticLog&) = delete;
    DiagnosticLog& operator=(const DiagnosticLog&) = delete;

    /// The process-wide log in AppEnvironment::current().logDirectory().
    static DiagnosticLog& shared();
    /// True when the process runs as a test program (ZORVIK_TEST_HOST is set).
    static bool isTestHost();

    QString directory() const { return m_directory; }
    qint64 maxFileBytes() const { return m_maxFileBytes; }
    qint64 maxFiles() const { return m_maxFiles; }
    qint64 retentionDays() const { return m_retentionDays; }
    bool isEnabled() const { return m_enabled; }

    /// Builds a record (timestamp now, the id or the job's DiagnosticContext
    /// identifier, negative numbers as 0) and queues its write. Never blocks
    /// on the disk and never fails.
    void record(DiagnosticOperation operation, DiagnosticOutcome outcome, std::optional<QUuid> id = std::nullopt,
                std::optional<qint64> durationMS = std::nullopt, std::optional<qint64> count = std::nullopt,
                std::optional<bool> flag = std::nullopt,
                std::optional<DiagnosticFailure> failure = std::nullopt);

    /// Waits for the work queued before it; then throws the last write failure
    /// not yet reported (once), if any. Returns at once when disabled.
    void flush();
    /// Blocks until the work queued before it has run; reports nothing.
    void flushSynchronously();

    /// Writes one export document to `destination` (an absolute path), after
    /// a forced retention sweep, through a temporary file renamed into place.
    /// Blocks the caller until done (run it off the main thread). Throws
    /// DiagnosticLogError.
    void exportTo(const QString& destination, const DiagnosticSummary& summary);

private:
    friend struct DiagnosticLogInternals;

    void write(const Record& record);
    void mirrorRecord(const Record& record);
    int openDirectory();
    void maintain(int directoryFD, Instant at, bool force);
    void append(const Record& record, int directoryFD);
    std::optional<int> openFile(const char* name, int directoryFD, bool create);
    std::optional<QByteArray> readBoundedContents(int fd);
    std::vector<Record> decodeRecords(const QByteArray& contents, Instant at) const;
    void replaceLog(const QByteArray& data, const char* name, int directoryFD);
    static void writeAll(const QByteArray& data, int fd);
    void writeExport(const QByteArray& data, const QString& destination, int sourceDirectoryFD);

    QString m_directory;
    qint64 m_maxFileBytes;
    qint64 m_maxFiles;
    qint64 m_retentionDays;
    std::shared_ptr<Clock> m_clock;
    bool m_enabled = true;
    std::shared_ptr<DiagnosticMirror> m_mirror;

    // Touched only by work running on m_queue.
    std::optional<Instant> m_lastMaintenance;
    std::optional<DiagnosticLogError::Case> m_pendingFailure;
    bool m_reportedStorageFailure = false;

    // Last, so that queued work finishes while the fields above still live.
    SerialQueue m_queue;
};

} // namespace zorvik
