#pragma once

#include "BundleInfo.h"
#include "LaunchOptions.h"

class QAction;

namespace zorvik {

/// The software-update hook. Updates of this app come from the distribution's
/// package manager, so there is no updater to start: the hook keeps the start
/// rule and offers no "Check for Updates…" item.
class AppUpdater {
public:
    /// The build value that marks a distribution build.
    static constexpr const char* distributionKey = "ZorvikDistribution";

    /// A distribution build (the value is a Bool and true) of the production
    /// flavour, launched without `--demo`, `--snapshot` or `--capture-status`.
    static bool qualifies(const BundleInfo& bundle, const LaunchOptions& options);

    /// Decides once per process whether updates would be checked here.
    void start(const BundleInfo& bundle, const LaunchOptions& options);
    bool isStarted() const { return m_started; }
    /// A new menu item for a user-triggered check, or null: with no updater
    /// running there never is one.
    QAction* makeMenuItem() const { return nullptr; }

private:
    bool m_started = false;
    bool m_decided = false;
};

} // namespace zorvik
