#pragma once

#include "SettingsSection.h"

#include "LanguagePreference.h"

#include <functional>

namespace zorvik {

/// The callbacks of one settings page, raised synchronously by its controls.
/// A callback left empty makes its control do nothing.
struct SettingsPageActions {
    std::function<void(SettingsSection)> showSection;
    std::function<void(bool)> setRecordingEnabled;
    std::function<void()> requestAccessibility;
    std::function<void()> checkPermissions;
    std::function<void(bool)> setOpensAtLogin;
    std::function<void(bool)> setAppshotsEnabled;
    std::function<void()> recordAppshotShortcut;
    std::function<void(bool)> setCaptureWindowTitles;
    std::function<void(bool)> setIncludeBrowsers;
    std::function<void(bool)> setCaptureAppContent;
    std::function<void()> chooseExcludedApps;
    std::function<void()> openAI;
    std::function<void()> copyHistoryPrompt;
    std::function<void()> openMCP;
    std::function<void()> clearHistory;
    std::function<void(LanguagePreference)> setLanguage;
    std::function<void()> resetPlans;
    std::function<void()> showWelcome;
    std::function<void()> quit;
    std::function<void()> toggleDatabasePath;
    std::function<void(int minutes)> setSummaryInterval;
    std::function<void(bool)> setAutomaticAISummaries;
    std::function<void(bool)> setMaskPersonalData;
    std::function<void()> exportDiagnostics;
    std::function<void()> openLogs;
    std::function<void(int hours)> setTodoInterval;
};

/// Calls `callback` with `arguments` when it is set.
template <typename Callback, typename... Arguments>
void raiseAction(const Callback& callback, Arguments&&... arguments)
{
    if (callback)
        callback(std::forward<Arguments>(arguments)...);
}

} // namespace zorvik
