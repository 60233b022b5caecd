#pragma once

#include "Onboarding/OnboardingStep.h"

#include <QString>

#include <optional>

namespace zorvik {

/// A `--snapshot-state` name and the screen it renders. Every name is
/// accepted: an onboarding name renders that step, a name the panel does not
/// know renders the chat page of today.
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

    static SnapshotState resolve(const std::optional<QString>& name);
    /// The screen in words, for the line that says it cannot be rendered yet.
    static QString describe(Screen screen);

    friend bool operator==(const SnapshotState&, const SnapshotState&) = default;
};

} // namespace zorvik
