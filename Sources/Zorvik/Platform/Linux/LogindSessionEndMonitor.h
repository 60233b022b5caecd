#pragma once

#include "Platform/SessionEndMonitor.h"

#include <QDBusUnixFileDescriptor>

namespace zorvik {

/// logind's PrepareForShutdown(true) on the system bus, with a delay
/// inhibitor held while the app runs so that the shut-down has time to finish
/// (logind waits for it up to its InhibitDelayMaxSec).
class LogindSessionEndMonitor : public SessionEndMonitor {
    Q_OBJECT
public:
    using SessionEndMonitor::SessionEndMonitor;
    void start(bool holdShutdown) override;

private Q_SLOTS:
    void prepareForShutdown(bool starting);

private:
    bool m_started = false;
    QDBusUnixFileDescriptor m_inhibitor;
};

} // namespace zorvik
