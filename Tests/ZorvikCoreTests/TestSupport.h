#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <unistd.h>

namespace zorvik::test {

/// Points HOME at a fresh temporary folder (and clears the XDG variables) for
/// the lifetime of the object; restores the old values afterwards.
class TemporaryHome {
public:
    TemporaryHome()
    {
        m_oldHome = qgetenv("HOME");
        for (const char* name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" }) {
            m_oldXdg.append(qgetenv(name));
            qunsetenv(name);
        }
        qputenv("HOME", m_dir.path().toLocal8Bit());
    }
    ~TemporaryHome()
    {
        qputenv("HOME", m_oldHome);
        const char* names[] = { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" };
        for (int i = 0; i < 4; ++i)
            if (!m_oldXdg.at(i).isEmpty())
                qputenv(names[i], m_oldXdg.at(i));
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QList<QByteArray> m_oldXdg;
};

/// Runs the event loop until `done` is true or the time runs out; returns
/// whether it came true. `done` is not asked again once it said true, so it may
/// act (press a button, take a reading) as well as look.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    for (;;) {
        if (done())
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

/// Runs the event loop for `ms` milliseconds.
inline void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

/// Runs `work` on another thread and waits at most `seconds` for it. When it
/// is still running then (blocked on one of the FIFOs), each FIFO is opened for
/// writing and closed again, which ends a read waiting on it, and the result is
/// false. True when `work` returned in time.
inline bool finishesWithin(int seconds, const QStringList& fifos, const std::function<void()>& work)
{
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready) {
        done.get();
        return true;
    }
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        for (const QString& fifo : fifos) {
            const int fd = ::open(fifo.toLocal8Bit().constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    }
    return false;
}

} // namespace zorvik::test

