#include "SnapshotState.h"

#include <QStringList>

namespace zorvik {

SnapshotState SnapshotState::resolve(const std::optional<QString>& name)
{
    SnapshotState state;
    state.name = name;
    if (!name)
        return state;
    if (const std::optional<OnboardingStep> step = onboardingStepFromSnapshotName(*name)) {
        state.screen = Screen::onboarding;
        state.step = step;
        return state;
    }
    if (*name == QLatin1String("ai-settings"))
        state.screen = Screen::aiSettings;
    else if (*name == QLatin1String("settings") || *name == QLatin1String("capture-settings"))
        state.screen = Screen::settings;
    else if (*name == QLatin1String("settings-end"))
        state.screen = Screen::settingsEnd;
    else if (*name == QLatin1String("diagnostics"))
        state.screen = Screen::diagnostics;
    else if (*name == QLatin1String("timeline"))
        state.screen = Screen::timeline;
    else if (*name == QLatin1String("yesterday"))
        state.screen = Screen::yesterday;
    // "chat", "chat-expanded", "chat-compact", "ai-questions", "ai-review",
    // "overview", "planned" and every other name: the chat page of today.
    return state;
}

QString SnapshotState::describe(Screen screen)
{
    switch (screen) {
    case Screen::chat: return QStringLiteral("the chat page of the panel");
    case Screen::aiSettings: return QStringLiteral("the AI settings page of the panel");
    case Screen::settings: return QStringLiteral("the settings page of the panel");
    case Screen::settingsEnd: return QStringLiteral("the settings page of the panel");
    case Screen::diagnostics: return QStringLiteral("the diagnostics section of the settings page");
    case Screen::timeline: return QStringLiteral("the Timeline tab of the panel");
    case Screen::yesterday: return QStringLiteral("the chat page of the panel");
    case Screen::onboarding: return QStringLiteral("the onboarding window");
    }
    return QString();
}

} // namespace zorvik
