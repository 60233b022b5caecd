#pragma once

#include "Onboarding/OnboardingStep.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

namespace zorvik {

/// What one page of the first-run window shows.
struct OnboardingPage {
    OnboardingStep step = OnboardingStep::welcome;
    QString title;
    QString body;
    /// The step's demo; ignored on a cover page. Owned by the window controller.
    QPointer<QWidget> demo;
    QString primaryTitle;
    /// None: a single button.
    std::optional<QString> secondaryTitle;
    std::optional<QString> demoCaption;
    /// The cover: mascot and halo instead of a demo, no back button.
    bool isCover = false;
};

} // namespace zorvik
