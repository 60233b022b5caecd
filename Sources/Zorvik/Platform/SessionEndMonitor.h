#pragma once

#include <QObject>

#include <memory>

namespace zorvik {

/// Tells when the desktop session or the machine is about to end, so that the
/// app can shut down in order first.
class SessionEndMonitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SessionEndMonitor() override = default;

    /// Starts watching; `holdShutdown` also asks the system to wait a little
    /// for this process before it powers off.
    virtual void start(bool holdShutdown) = 0;

    static std::unique_ptr<SessionEndMonitor> make();

Q_SIGNALS:
    void sessionEnding();
};

} // namespace zorvik
