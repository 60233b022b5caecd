#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik {

/// The steps of the first-run window, in order.
enum class OnboardingStep { welcome, permission, screenRecording, capture, agent, model, done };

/// The step's name: "welcome", "permission", "screenRecording", "capture", "agent", "model", "done".
QString onboardingStepName(OnboardingStep step);
/// Every step name, in step order.
QStringList onboardingStepNames();
/// "onboarding-" followed by a step's exact name gives that step; anything else gives none.
std::optional<OnboardingStep> onboardingStepFromSnapshotName(const QString& name);

} // namespace zorvik
