#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QString>
#include <QTemporaryDir>

#include <functional>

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

/// Runs the event loop until `done` is true or the time runs out; returns `done()`.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

} // namespace zorvik::test
