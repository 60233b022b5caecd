// What the recording benchmarks share: the Zorvik program started with
// recording on in a home of its own, its database read read-only while it
// writes, and the CPU time a process has used. They run inside
// scripts/desktop-session, against the Qt test window.
#pragma once

#include "AppHome.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>

#include <unistd.h>

namespace zorvik::bench {

/// Runs the event loop for `milliseconds`, asleep while nothing happens.
inline void spin(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

/// Tells why the program does nothing outside the desktop session.
inline bool insideDesktopSession(const char* program)
{
    if (qEnvironmentVariableIsSet("ZORVIK_DESKTOP_SESSION") && qEnvironmentVariableIsSet("DISPLAY"))
        return true;
    std::printf("%s: needs the desktop session (scripts/desktop-session %s); skipped\n", program, program);
    return false;
}

/// The Zorvik program with recording on, in a home of its own; SIGTERM at the end.
class RecordingProgram {
public:
    explicit RecordingProgram(const std::function<void(UserDefaults&)>& setUp = {})
    {
        UserDefaults defaults = m_home.onboarded();
        defaults.setBool(QStringLiteral("recordingEnabled"), true);
        if (setUp)
            setUp(defaults);

        QProcessEnvironment environment = m_home.environment();
        environment.insert(QStringLiteral("ZORVIK_LANGUAGE"), QStringLiteral("en"));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(ZORVIK_PROGRAM), {});
        m_process.waitForStarted(10000);
    }

    ~RecordingProgram()
    {
        if (m_process.state() != QProcess::Running)
            return;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    RecordingProgram(const RecordingProgram&) = delete;
    RecordingProgram& operator=(const RecordingProgram&) = delete;

    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 processId() const { return m_process.processId(); }
    QString database() const { return m_home.path() + QStringLiteral("/.local/share/Zorvik/activity.sqlite"); }

private:
    test::AppHome m_home;
    QProcess m_process;
};

/// A read-only connection to the program's database, opened once the file exists.
class RecordedRows {
public:
    explicit RecordedRows(QString path) : m_path(std::move(path)) {}
    ~RecordedRows()
    {
        if (m_statement)
            sqlite3_finalize(m_statement);
        if (m_database)
            sqlite3_close(m_database);
    }
    RecordedRows(const RecordedRows&) = delete;
    RecordedRows& operator=(const RecordedRows&) = delete;

    /// Whether a row of `kind` whose payload holds `text` is committed.
    bool contains(const char* kind, const QString& text)
    {
        if (!open())
            return false;
        const QByteArray utf8 = text.toUtf8();
        sqlite3_reset(m_statement);
        sqlite3_bind_text(m_statement, 1, kind, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_statement, 2, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        const bool found = sqlite3_step(m_statement) == SQLITE_ROW && sqlite3_column_int(m_statement, 0) > 0;
        sqlite3_reset(m_statement);
        return found;
    }

    /// Polls every millisecond until the row is there; false after `timeoutMs`.
    bool waitFor(const char* kind, const QString& text, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!contains(kind, text)) {
            if (deadline.hasExpired())
                return false;
            QThread::usleep(1000);
        }
        return true;
    }

private:
    bool open()
    {
        if (m_statement)
            return true;
        if (!QFile::exists(m_path))
            return false;
        if (sqlite3_open_v2(m_path.toUtf8().constData(), &m_database, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(m_database);
            m_database = nullptr;
            return false;
        }
        sqlite3_busy_timeout(m_database, 1000);
        if (sqlite3_prepare_v2(m_database,
                               "SELECT count(*) FROM activity_events WHERE kind = ?1 "
                               "AND instr(CAST(payload AS TEXT), ?2) > 0",
                               -1, &m_statement, nullptr)
            != SQLITE_OK) {
            // The schema is not written yet.
            m_statement = nullptr;
            sqlite3_close(m_database);
            m_database = nullptr;
            return false;
        }
        return true;
    }

    QString m_path;
    sqlite3* m_database = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

/// CPU time a process has used so far, user and system, all threads: the
/// clock ticks of /proc/<pid>/stat (utime + stime) in seconds, and the
/// scheduler's nanosecond count of /proc/<pid>/task/*/schedstat.
struct ProcessCPU {
    double ticksSeconds = 0;
    double scheduledSeconds = 0;

    static std::optional<ProcessCPU> of(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray line = stat.readAll();
        // The fields after the command name, which ends at the last ')'.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return std::nullopt;
        ProcessCPU cpu;
        // utime and stime are fields 14 and 15 of the whole line.
        cpu.ticksSeconds = double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
        for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile schedstat(tasks.filePath(task) + QStringLiteral("/schedstat"));
            if (schedstat.open(QIODevice::ReadOnly))
                cpu.scheduledSeconds += double(schedstat.readAll().split(' ').value(0).toLongLong()) / 1e9;
        }
        return cpu;
    }
};

} // namespace zorvik::bench
