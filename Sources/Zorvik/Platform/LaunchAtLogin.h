#pragma once

#include "LoginItemService.h"
#include "UserDefaults.h"

#include <memory>

namespace zorvik {

class DiagnosticLog;

/// The app's login item: applied once per install, switched by the settings
/// page. Without a service (preview launches) nothing is registered and the
/// switch reads on. Main thread only.
class LaunchAtLogin {
public:
    static constexpr const char* defaultAppliedKey = "launchAtLoginDefaultApplied";

    LaunchAtLogin(std::shared_ptr<LoginItemService> service, UserDefaults defaults, DiagnosticLog& diagnostics);

    LoginItemService* service() const { return m_service.get(); }

    /// Registers the item on the first launch only: the flag is written before
    /// trying, so neither a failure nor a user who turned it off sees it again.
    void applyDefault();
    /// While the item is on, points it at the running program, so that the
    /// copy the user starts is the one that starts at login (an entry left by
    /// a copy that moved or was deleted starts nothing). A normal start calls
    /// it; a failure is recorded like any registration.
    void followRunningProgram();
    void setEnabled(bool enabled);
    bool isEnabled() const;

private:
    void registerItem();

    std::shared_ptr<LoginItemService> m_service;
    UserDefaults m_defaults;
    DiagnosticLog& m_diagnostics;
};

} // namespace zorvik
