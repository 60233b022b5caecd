#include "DiagnosticLog.h"

#include "AppEnvironment.h"
#include "DiagnosticContext.h"
#include "Files.h"
#include "Json.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik {

namespace {

using Case = DiagnosticLogError::Case;

[[noreturn]] void fail(Case value) { throw DiagnosticLogError(value); }

/// Closes its descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void adopt(int fd)
    {
        reset();
        m_fd = fd;
    }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

const char* const kPendingName = "diagnostics.pending";

QByteArray logFileName(int index) { return "diagnostics." + QByteArray::number(index) + ".jsonl"; }

/// Regular, owned by us, one link, and owner-only.
bool isPrivateRegularFile(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return false;
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid() || status.st_nlink != 1)
        return false;
    return ::fchmod(fd, 0600) == 0;
}

qint64 clampValue(qint64 value, qint64 low, qint64 high) { return std::clamp(value, low, high); }

} // namespace

DiagnosticLog::DiagnosticLog(const QString& directory, qint64 maxFileBytes, qint64 maxFiles, qint64 retentionDays,
                             bool mirrorToSystemLog, std::shared_ptr<Clock> clock)
    : DiagnosticLog(directory, maxFileBytes, maxFiles, retentionDays,
                    mirrorToSystemLog
                        ? DiagnosticMirror::systemLog(AppEnvironment::current().bundleID(), QStringLiteral("Diagnostics"))
                        : nullptr,
                    std::move(clock))
{
}

DiagnosticLog::DiagnosticLog(const QString& directory, qint64 maxFileBytes, qint64 maxFiles, qint64 retentionDays,
                             std::shared_ptr<DiagnosticMirror> mirror, std::shared_ptr<Clock> clock)
    : m_directory(directory.isEmpty() ? QString() : QDir::cleanPath(directory))
    , m_maxFileBytes(clampValue(maxFileBytes, 512, 4194304))
    , m_maxFiles(clampValue(maxFiles, 1, kFileNameSlots))
    , m_retentionDays(clampValue(retentionDays, 1, 30))
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_mirror(std::move(mirror))
    , m_queue(QStringLiteral("app.zorvik.diagnostics"))
{
}

DiagnosticLog::~DiagnosticLog() = default;

bool DiagnosticLog::isTestHost() { return qEnvironmentVariableIsSet(kTestHostVariable); }

DiagnosticLog& DiagnosticLog::shared()
{
    static DiagnosticLog log(AppEnvironment::current().logDirectory());
    static const bool configured = [] {
        log.m_enabled = !isTestHost();
        return true;
    }();
    (void)configured;
    return log;
}

void DiagnosticLog::record(DiagnosticOperation operation, DiagnosticOutcome outcome, std::optional<QUuid> id,
                           std::optional<qint64> durationMS, std::optional<qint64> count, std::optional<bool> flag,
                           std::optional<DiagnosticFailure> failure)
{
    if (!m_enabled)
        return;
    Record record;
    record.timestamp = m_clock->now();
    record.operation = operation;
    record.outcome = outcome;
    record.operationID = id ? id : DiagnosticContext::operationID();
    if (durationMS)
        record.durationMS = std::max<qint64>(*durationMS, 0);
    if (count)
        record.count = std::max<qint64>(*count, 0);
    record.flag = flag;
    record.failure = failure;
    m_queue.async([this, record = std::move(record)] { write(record); });
}

void DiagnosticLog::flush()
{
    if (!m_enabled)
        return;
    m_queue.sync([this] {
        if (m_pendingFailure) {
            const Case failure = *m_pendingFailure;
            m_pendingFailure.reset();
            fail(failure);
        }
    });
}

void DiagnosticLog::flushSynchronously()
{
    if (m_enabled)
        m_queue.drain();
}

// Queued work ---------------------------------------------------------------

void DiagnosticLog::mirrorRecord(const Record& record)
{
    if (!m_mirror)
        return;
    QByteArray text = "operation=" + DiagnosticOperations::rawValue(record.operation).toLatin1();
    text += " outcome=" + DiagnosticOutcomes::rawValue(record.outcome).toLatin1();
    text += " id=" + (record.operationID ? DiagnosticRecord::idText(*record.operationID).toLatin1() : "none");
    text += " durationMS=" + QByteArray::number(record.durationMS.value_or(0));
    text += " failure="
        + (record.failure ? DiagnosticFailure::kindRawValue(record.failure->kind).toLatin1() : QByteArray("none"));
    text += " code=" + QByteArray::number(record.failure ? record.failure->code.value_or(0) : 0);
    m_mirror->write(record.outcome == DiagnosticOutcome::failed ? DiagnosticMirror::Level::error
                                                                : DiagnosticMirror::Level::info,
                    text);
}

void DiagnosticLog::write(const Record& record)
{
    mirrorRecord(record);
    try {
        Fd directory(openDirectory());
        maintain(directory.get(), record.timestamp, false);
        append(record, directory.get());
        m_reportedStorageFailure = false;
        return;
    } catch (const DiagnosticLogError& error) {
        m_pendingFailure = error.value();
    } catch (...) {
        m_pendingFailure = Case::unavailable;
    }
    // The record is lost; later records are tried again normally.
    if (!m_reportedStorageFailure) {
        if (m_mirror)
            m_mirror->write(DiagnosticMirror::Level::error, "Local diagnostic file writing failed.");
        m_reportedStorageFailure = true;
    }
}

int DiagnosticLog::openDirectory()
{
    if (m_directory.isEmpty() || !QDir::isAbsolutePath(m_directory))
        fail(Case::unsafeLocation);
    Files::ensureDirectory(m_directory); // a FileError passes on unchanged
    const QByteArray path = QFile::encodeName(m_directory);
    Fd fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0)
        fail(Case::unsafeLocation);
    int locked;
    do {
        locked = ::flock(fd.get(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0)
        fail(Case::unavailable);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || status.st_uid != ::geteuid() || ::fchmod(fd.get(), 0700) != 0)
        fail(Case::unsafeLocation);
    return fd.release();
}

std::optional<int> DiagnosticLog::openFile(const char* name, int directoryFD, bool create)
{
    const int flags = O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0);
    Fd fd(::openat(directoryFD, name, flags, 0600));
    if (fd.get() < 0) {
        if (errno == ENOENT && !create)
            return std::nullopt;
        fail(Case::unsafeLocation);
    }
    if (!isPrivateRegularFile(fd.get()))
        fail(Case::unsafeLocation);
    return fd.release();
}

std::optional<QByteArray> DiagnosticLog::readBoundedContents(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        fail(Case::unavailable);
    if (status.st_size > m_maxFileBytes)
        return std::nullopt;
    if (status.st_size <= 0)
        return QByteArray();
    QByteArray contents(qsizetype(status.st_size), Qt::Uninitialized);
    ssize_t got;
    do {
        got = ::pread(fd, contents.data(), size_t(contents.size()), 0);
    } while (got < 0 && errno == EINTR);
    if (got != ssize_t(contents.size()))
        fail(Case::unavailable);
    return contents;
}

std::vector<DiagnosticLog::Record> DiagnosticLog::decodeRecords(const QByteArray& contents, Instant at) const
{
    const Instant cutoff = at - double(m_retentionDays) * 86400.0;
    const Instant futureLimit = at + 300.0;
    std::vector<Record> records;
    for (const QByteArray& piece : contents.split('\n')) {
        if (piece.isEmpty())
            continue;
        Record record;
        try {
            record = Record::fromJson(Json::parseObject(piece));
        } catch (const std::exception&) {
            continue;
        }
        if (record.timestamp < cutoff || record.timestamp > futureLimit)
            continue;
        if ((record.durationMS && *record.durationMS < 0) || (record.count && *record.count < 0))
            continue;
        records.push_back(std::move(record));
    }
    return records;
}

void DiagnosticLog::maintain(int directoryFD, Instant at, bool force)
{
    if (!force && m_lastMaintenance) {
        const double since = at - *m_lastMaintenance;
        if (since >= 0 && since < 3600)
            return;
    }
    for (int index = 0; index < kFileNameSlots; ++index) {
        const QByteArray name = logFileName(index);
        const std::optional<int> opened = openFile(name.constData(), directoryFD, false);
        if (!opened)
            continue;
        Fd fd(*opened);
        if (index >= m_maxFiles) {
            if (::unlinkat(directoryFD, name.constData(), 0) != 0)
                fail(Case::unavailable);
            continue;
        }
        const std::optional<QByteArray> contents = readBoundedContents(fd.get());
        QByteArray rewritten;
        rewritten.reserve(contents ? contents->size() : 0);
        for (const Record& record : decodeRecords(contents.value_or(QByteArray()), at))
            rewritten += record.line();
        if (!contents || rewritten != *contents)
            replaceLog(rewritten, name.constData(), directoryFD);
    }
    m_lastMaintenance = at;
}

void DiagnosticLog::append(const Record& record, int directoryFD)
{
    const QByteArray line = record.line();
    if (line.size() > m_maxFileBytes)
        fail(Case::unavailable);
    const QByteArray current = logFileName(0);
    Fd fd(*openFile(current.constData(), directoryFD, true));
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        fail(Case::unavailable);
    if (qint64(status.st_size) + line.size() > m_maxFileBytes) {
        fd.reset();
        // Every older file must be safe before any of them is moved.
        for (int index = 1; index < m_maxFiles; ++index) {
            if (const std::optional<int> older = openFile(logFileName(index).constData(), directoryFD, false))
                ::close(*older);
        }
        const QByteArray oldest = logFileName(int(m_maxFiles) - 1);
        if (::unlinkat(directoryFD, oldest.constData(), 0) != 0 && errno != ENOENT)
            fail(Case::unavailable);
        for (int k = int(m_maxFiles) - 2; k >= 0; --k) {
            if (::renameat(directoryFD, logFileName(k).constData(), directoryFD, logFileName(k + 1).constData()) != 0
                && errno != ENOENT)
                fail(Case::unavailable);
        }
        fd.adopt(*openFile(current.constData(), directoryFD, true));
    }
    if (::lseek(fd.get(), 0, SEEK_END) < 0)
        fail(Case::unavailable);
    writeAll(line, fd.get());
}

void DiagnosticLog::writeAll(const QByteArray& data, int fd)
{
    const char* cursor = data.constData();
    size_t left = size_t(data.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, cursor, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            fail(Case::unavailable);
        cursor += written;
        left -= size_t(written);
    }
}

void DiagnosticLog::replaceLog(const QByteArray& data, const char* name, int directoryFD)
{
    if (const std::optional<int> leftover = openFile(kPendingName, directoryFD, false)) {
        ::close(*leftover);
        if (::unlinkat(directoryFD, kPendingName, 0) != 0)
            fail(Case::unavailable);
    }
    Fd fd(::openat(directoryFD, kPendingName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0 || ::fchmod(fd.get(), 0600) != 0) {
        if (fd.get() >= 0) {
            fd.reset();
            ::unlinkat(directoryFD, kPendingName, 0);
        }
        fail(Case::unavailable);
    }
    try {
        writeAll(data, fd.get());
    } catch (...) {
        fd.reset();
        ::unlinkat(directoryFD, kPendingName, 0);
        throw;
    }
    if (::fsync(fd.get()) != 0 || ::renameat(directoryFD, kPendingName, directoryFD, name) != 0) {
        fd.reset();
        ::unlinkat(directoryFD, kPendingName, 0);
        fail(Case::unavailable);
    }
}

// Export ---------------------------------------------------------------------

void DiagnosticLog::exportTo(const QString& destination, const DiagnosticSummary& summary)
{
    if (!m_enabled)
        fail(Case::unavailable);
    m_queue.sync([&] {
        if (m_pendingFailure) {
            const Case failure = *m_pendingFailure;
            m_pendingFailure.reset();
            fail(failure);
        }
        try {
            const Instant generatedAt = m_clock->now();
            Fd directory(openDirectory());
            maintain(directory.get(), generatedAt, true);
            std::vector<Record> records;
            for (int index = int(m_maxFiles) - 1; index >= 0; --index) {
                const std::optional<int> opened = openFile(logFileName(index).constData(), directory.get(), false);
                if (!opened)
                    continue;
                Fd fd(*opened);
                const std::optional<QByteArray> contents = readBoundedContents(fd.get());
                if (!contents)
                    continue;
                for (Record& record : decodeRecords(*contents, generatedAt))
                    records.push_back(std::move(record));
            }
            std::stable_sort(records.begin(), records.end(),
                             [](const Record& a, const Record& b) { return a.timestamp < b.timestamp; });
            const Export document { 1, generatedAt, summary, std::move(records) };
            writeExport(document.encoded(), destination, directory.get());
        } catch (const DiagnosticLogError&) {
            throw;
        } catch (...) {
            fail(Case::exportFailed);
        }
    });
}

void DiagnosticLog::writeExport(const QByteArray& data, const QString& destination, int sourceDirectoryFD)
{
    if (destination.isEmpty() || !QDir::isAbsolutePath(destination))
        fail(Case::exportFailed);
    const QString path = QDir::cleanPath(destination);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash <= 0 ? QStringLiteral("/") : path.left(slash);
    const QString fileName = path.mid(slash + 1);
    if (!Files::isSafeFileName(fileName))
        fail(Case::exportFailed);
    const QByteArray name = QFile::encodeName(fileName);

    Fd folderFD(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folderFD.get() < 0)
        fail(Case::exportFailed);
    struct stat source {};
    struct stat target {};
    if (::fstat(sourceDirectoryFD, &source) != 0 || ::fstat(folderFD.get(), &target) != 0)
        fail(Case::exportFailed);
    if (source.st_dev == target.st_dev && source.st_ino == target.st_ino) {
        bool ownFile = name == kPendingName;
        for (int index = 0; index < kFileNameSlots && !ownFile; ++index)
            ownFile = name == logFileName(index);
        if (ownFile)
            fail(Case::unsafeLocation);
    }
    struct stat existing {};
    if (::fstatat(folderFD.get(), name.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        if (!S_ISREG(existing.st_mode) || existing.st_nlink != 1 || existing.st_uid != ::geteuid())
            fail(Case::unsafeLocation);
    } else if (errno != ENOENT) {
        fail(Case::exportFailed);
    }

    const QByteArray temporary
        = ".zorvik-diagnostics-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1() + ".tmp";
    Fd fd(::openat(folderFD.get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0)
        fail(Case::exportFailed);
    auto discard = [&] {
        fd.reset();
        ::unlinkat(folderFD.get(), temporary.constData(), 0);
    };
    if (::fchmod(fd.get(), 0600) != 0) {
        discard();
        fail(Case::exportFailed);
    }
    try {
        writeAll(data, fd.get());
    } catch (...) {
        discard();
        throw;
    }
    if (::fsync(fd.get()) != 0
        || ::renameat(folderFD.get(), temporary.constData(), folderFD.get(), name.constData()) != 0) {
        discard();
        fail(Case::exportFailed);
    }
}

} // namespace zorvik
