#pragma once

#include "AppshotShortcut.h"
#include "AppshotShortcutProblem.h"
#include "ModifierPairDetector.h"
#include "SystemHotKey.h"

#include "Clock.h"

#include <QList>
#include <QObject>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace zorvik {

class GlobalShortcuts;

/// Turns the appshot shortcut into live, system-wide input handling: a grabbed
/// key combination, or a watch of the modifier keys for a modifier pair. A press
/// calls `onTrigger`, at most once per 0.2 s. Main thread only.
class AppshotTrigger : public QObject {
    Q_OBJECT
public:
    static constexpr double debounceSeconds = 0.2;

    explicit AppshotTrigger(GlobalShortcuts& platform, std::shared_ptr<Clock> uptime = nullptr,
                            QObject* parent = nullptr);
    ~AppshotTrigger() override;

    std::function<void()> onTrigger;

    const AppshotShortcut& shortcut() const { return m_shortcut; }
    const std::optional<AppshotShortcutProblem>& problem() const { return m_problem; }
    bool isActive() const { return m_isActive; }
    bool isSuspended() const { return m_isSuspended; }
    bool isInstalled() const { return !m_monitors.isEmpty() || m_hotKey != nullptr; }

    void setShortcut(const AppshotShortcut& shortcut);
    void activate();
    void deactivate();
    void suspend();
    void resume();

private:
    void install();
    void uninstall();
    void receive(std::uint64_t flags);
    void fire();

    GlobalShortcuts& m_platform;
    std::shared_ptr<Clock> m_uptime;
    AppshotShortcut m_shortcut = AppshotShortcut::defaultShortcut();
    std::optional<AppshotShortcutProblem> m_problem;
    bool m_isActive = false;
    bool m_isSuspended = false;
    QList<int> m_monitors;
    std::unique_ptr<SystemHotKey> m_hotKey;
    ModifierPairDetector m_detector { ShortcutModifier::option, true };
    double m_lastFired = -std::numeric_limits<double>::infinity();
};

} // namespace zorvik
