#pragma once

#include "Onboarding/OnboardingStep.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik {

/// A `--snapshot-state` name and the screen it renders: a panel state, or
/// "onboarding-" followed by a step's name for that step. Any other name is
/// none (a command-line error).
struct SnapshotState {
    enum class Screen {
        chat,         // the chat page of today
        aiSettings,   // the AI settings page
        settings,     // the settings page, scrolled to the top
        settingsEnd,  // the settings page, scrolled to its end
        diagnostics,  // the settings page, diagnostics section
        timeline,     // the Timeline tab of the day page
        yesterday,    // the chat page of the previous day
        onboarding,   // one onboarding step, in the onboarding window
    };

    /// The name as given (absent: the panel as it opens).
    std::optional<QString> name;
    Screen screen = Screen::chat;
    /// For the onboarding screen.
    std::optional<OnboardingStep> step;

    /// The state of `name`; absent for a name that is none of the known ones.
    static std::optional<SnapshotState> resolve(const std::optional<QString>& name);
    /// Every known name: the panel's states, then the onboarding steps.
    static QStringList knownNames();
    /// The screen in words, for the line that says it cannot be rendered yet.
    static QString describe(Screen screen);

    friend bool operator==(const SnapshotState&, const SnapshotState&) = default;
};

} // namespace zorvik
