#include "OnboardingStep.h"

#include <array>

namespace zorvik {

namespace {
constexpr std::array<OnboardingStep, 7> allSteps { OnboardingStep::welcome,   OnboardingStep::permission,
                                                   OnboardingStep::screenRecording, OnboardingStep::capture,
                                                   OnboardingStep::agent,     OnboardingStep::model,
                                                   OnboardingStep::done };
}

QString onboardingStepName(OnboardingStep step)
{
    switch (step) {
    case OnboardingStep::welcome: return QStringLiteral("welcome");
    case OnboardingStep::permission: return QStringLiteral("permission");
    case OnboardingStep::screenRecording: return QStringLiteral("screenRecording");
    case OnboardingStep::capture: return QStringLiteral("capture");
    case OnboardingStep::agent: return QStringLiteral("agent");
    case OnboardingStep::model: return QStringLiteral("model");
    case OnboardingStep::done: return QStringLiteral("done");
    }
    return QString();
}

QStringList onboardingStepNames()
{
    QStringList names;
    for (OnboardingStep step : allSteps)
        names.append(onboardingStepName(step));
    return names;
}

std::optional<OnboardingStep> onboardingStepFromSnapshotName(const QString& name)
{
    static const QString prefix = QStringLiteral("onboarding-");
    if (!name.startsWith(prefix))
        return std::nullopt;
    const QString rest = name.mid(prefix.size());
    for (OnboardingStep step : allSteps) {
        if (onboardingStepName(step) == rest)
            return step;
    }
    return std::nullopt;
}

} // namespace zorvik
