#pragma once

#include "Recording/BackgroundService.h"
#include "Clock.h"
#include "Recording/AppshotOutcome.h"
#include "Platform/AppshotPlatform.h"
#include "Recording/AppshotShortcutControl.h"
#include "Recording/AppshotTarget.h"

#include <QMetaObject>
#include <QObject>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

class ActivityService;
class AppshotTrigger;
class GlobalShortcuts;

/// Takes appshots on request: keeps the shortcut in step with the settings and
/// the accessibility trust, remembers the last other application in front,
/// refuses what must be refused, runs one capture at a time and hands the
/// result to the recording controller. Main thread only.
class AppshotService final : public QObject, public AppshotShortcutControl, public BackgroundService {
    Q_OBJECT
public:
    using Outcome = AppshotOutcome;

    AppshotService(ActivityService& activity, std::shared_ptr<AppshotPlatform> platform, GlobalShortcuts& shortcuts,
                   std::shared_ptr<Clock> clock = Clock::system(), std::shared_ptr<Clock> uptime = nullptr,
                   QObject* parent = nullptr);
    ~AppshotService() override;

    /// The target window's frame (screen, origin top left), just before its capture starts.
    std::function<void(const QRect&)> onCapturing;
    std::function<void(const AppshotOutcome&)> onOutcome;

    bool isStarted() const override { return !m_observers.isEmpty(); }
    /// Starts following the front application and the settings; once, and not
    /// in preview or without background work.
    void start() override;
    void stop() override;

    /// Asks for one appshot; the answer arrives through onOutcome (a refusal
    /// decided up front before this returns), never in preview.
    void capture();

    std::optional<AppshotShortcutProblem> shortcutProblem() const override;
    std::optional<AppshotShortcutProblem> checkShortcut(const KeyCombination& combination) override;
    void resumeShortcut() override;
    void suspendShortcut() override;

    AppshotTrigger& trigger() { return *m_trigger; }
    const std::optional<RunningApplication>& lastExternal() const { return m_lastExternal; }
    bool isCapturing() const { return m_inFlight; }

Q_SIGNALS:
    /// "AppshotService.shortcutDidChange": the shortcut's problem changed.
    void shortcutDidChange();

private:
    void announceShortcutChange();
    void noteFrontmost();
    void updateTrigger();
    void report(const AppshotOutcome& outcome);
    void captureTarget(const AppshotTarget& target);

    ActivityService& m_activity;
    std::shared_ptr<AppshotPlatform> m_platform;
    GlobalShortcuts& m_shortcuts;
    std::shared_ptr<Clock> m_clock;
    std::unique_ptr<AppshotTrigger> m_trigger;
    std::optional<RunningApplication> m_lastExternal;
    QList<QMetaObject::Connection> m_observers;
    bool m_accessibilityAllowed = false;
    bool m_inFlight = false;
};

} // namespace zorvik
