#include "SnapshotState.h"

#include <QStringList>

namespace zorvik {

namespace {

struct PanelState {
    const char* name;
    SnapshotState::Screen screen;
};

constexpr PanelState panelStates[] = {
    { "chat", SnapshotState::Screen::chat },
    { "chat-expanded", SnapshotState::Screen::chat },
    { "chat-compact", SnapshotState::Screen::chat },
    { "ai-questions", SnapshotState::Screen::chat },
    { "ai-review", SnapshotState::Screen::chat },
    { "overview", SnapshotState::Screen::chat },
    { "planned", SnapshotState::Screen::chat },
    { "ai-settings", SnapshotState::Screen::aiSettings },
    { "settings", SnapshotState::Screen::settings },
    { "capture-settings", SnapshotState::Screen::settings },
    { "settings-end", SnapshotState::Screen::settingsEnd },
    { "diagnostics", SnapshotState::Screen::diagnostics },
    { "timeline", SnapshotState::Screen::timeline },
    { "yesterday", SnapshotState::Screen::yesterday },
};

} // namespace

std::optional<SnapshotState> SnapshotState::resolve(const std::optional<QString>& name)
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
    for (const PanelState& known : panelStates) {
        if (*name == QLatin1String(known.name)) {
            state.screen = known.screen;
            return state;
        }
    }
    return std::nullopt;
}

QStringList SnapshotState::knownNames()
{
    QStringList names;
    for (const PanelState& known : panelStates)
        names.append(QString::fromLatin1(known.name));
    for (const QString& step : onboardingStepNames())
        names.append(QStringLiteral("onboarding-") + step);
    return names;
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
