#pragma once

#include "Capture/AppshotShortcutProblem.h"
#include "Capture/KeyCombination.h"

#include <functional>
#include <optional>

namespace zorvik {

/// What the settings need of the appshot service: the installed trigger's
/// problem, suspending it while a new shortcut is recorded, and a trial
/// registration of a candidate.
class AppshotShortcutControl {
public:
    virtual ~AppshotShortcutControl() = default;
    /// Why the installed trigger does not work; absent when it does.
    virtual std::optional<AppshotShortcutProblem> shortcutProblem() const = 0;
    /// Suspends and uninstalls the trigger.
    virtual void suspendShortcut() = 0;
    /// Re-reads the stored shortcut and reinstalls the trigger.
    virtual void resumeShortcut() = 0;
    /// Whether the system lets the combination be registered.
    virtual std::optional<AppshotShortcutProblem> checkShortcut(const KeyCombination& combination) = 0;

    /// Set by the settings: called when the shortcut or its problem changed.
    std::function<void()> onShortcutChange;
};

} // namespace zorvik
