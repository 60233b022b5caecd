#pragma once

#include "Recording/AppshotShortcutProblem.h"
#include "Keys/KeyCombination.h"

#include <functional>
#include <optional>

namespace zorvik {

/// The appshot shortcut as the settings page and the panel steer it.
class AppshotShortcutControl {
public:
    virtual ~AppshotShortcutControl() = default;
    /// Why the current shortcut does not work, if it does not.
    virtual std::optional<AppshotShortcutProblem> shortcutProblem() const = 0;
    /// Whether `combination` could be registered now; the live shortcut is not touched.
    virtual std::optional<AppshotShortcutProblem> checkShortcut(const KeyCombination& combination) = 0;
    /// Ends a suspension with the recording controller's current shortcut.
    virtual void resumeShortcut() = 0;
    /// Stops the live shortcut while a new one is being recorded.
    virtual void suspendShortcut() = 0;

    /// Set by the settings: called when the shortcut or its problem changed.
    std::function<void()> onShortcutChange;
};

} // namespace zorvik
