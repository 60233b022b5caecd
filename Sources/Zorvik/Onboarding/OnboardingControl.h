#pragma once

#include <functional>

class QWidget;

namespace zorvik {

/// The first-run window.
class OnboardingControl {
public:
    virtual ~OnboardingControl() = default;
    /// The window, or null when it could not be made.
    virtual QWidget* window() = 0;
    /// The view that shows the steps (what an onboarding snapshot renders).
    virtual QWidget* pageView() = 0;
    virtual void present(bool playingIntro) = 0;
    /// The app is quitting: the windows it closes on the way out do not end
    /// onboarding, which shows again on the next start.
    virtual void applicationWillQuit() = 0;
    /// Called once when the window finishes: (completed, openingSettings),
    /// after `onboardingVersion` 2 is written and the window closed.
    std::function<void(bool, bool)> onFinish;
};

} // namespace zorvik
