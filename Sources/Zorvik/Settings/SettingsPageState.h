#pragma once

#include "SettingsSection.h"

#include "Recording/AppshotShortcut.h"
#include "LanguagePreference.h"

#include <QString>

#include <optional>

namespace zorvik {

/// Everything one settings page shows, read afresh from the app's services.
/// The screen-recording rows of other desktops do not exist here: X11 has no
/// such permission.
struct SettingsPageState {
    SettingsSection section = SettingsSection::main;
    bool isPreview = false;
    /// The activity history is open.
    bool isReady = false;
    bool recordingEnabled = false;
    bool recordingPaused = false;
    /// Already localized.
    QString statusTitle;
    std::optional<QString> errorMessage;
    bool accessibilityAllowed = false;
    bool opensAtLogin = false;
    bool appshotsEnabled = true;
    AppshotShortcut appshotShortcut = AppshotShortcut::defaultShortcut();
    bool recordingAppshotShortcut = false;
    std::optional<QString> appshotShortcutProblem;
    bool captureWindowTitles = true;
    bool includeBrowsers = true;
    bool captureAppContent = true;
    int excludedAppCount = 0;
    LanguagePreference language = LanguagePreference::system;
    std::optional<QString> databasePath;
    bool showsDatabasePath = false;
    std::optional<QString> promptCopyNotice;
    bool promptCopyFailed = false;
    int summaryIntervalMinutes = 30;
    bool automaticAISummariesEnabled = true;
    /// A model configuration and its API key are saved.
    bool canUseAISummaries = false;
    bool diagnosticsBusy = false;
    std::optional<QString> diagnosticsNotice;
    bool diagnosticsFailed = false;
    int todoIntervalHours = 12;
    bool maskPersonalData = false;

    bool operator==(const SettingsPageState& other) const = default;
};

} // namespace zorvik
