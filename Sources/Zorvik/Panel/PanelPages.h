#pragma once

#include "Chat/AIPage.h"
#include "Chat/ChatPage.h"
#include "Settings/SettingsPage.h"
#include "Timeline/DayPage.h"

#include <functional>
#include <memory>

class QWidget;

namespace zorvik {

class ActivityService;
class AppshotShortcutControl;
class DiagnosticLog;
class LaunchAtLogin;
class MorningNoteService;
class TimelineSummaryService;

/// What the day, settings and AI pages are made from.
struct PanelPageSetup {
    ActivityService& activity;
    DiagnosticLog& diagnostics;
    /// Absent for snapshots.
    LaunchAtLogin* launchAtLogin = nullptr;
    /// The running appshot service's shortcut, steered by the settings (absent without one).
    AppshotShortcutControl* appshots = nullptr;
};

/// How the panel makes its pages.
struct PanelPages {
    std::function<std::unique_ptr<DayPage>(const PanelPageSetup&)> makeDay;
    std::function<std::unique_ptr<ChatPage>(const ChatPageSetup&)> makeChat;
    std::function<std::unique_ptr<SettingsPage>(const PanelPageSetup&)> makeSettings;
    std::function<std::unique_ptr<AIPage>(const PanelPageSetup&)> makeAI;
    /// The day page in preview: the demo timeline of the day `daysAgo` days back.
    std::function<std::unique_ptr<QWidget>(int daysAgo)> makePreviewTimeline;
    /// The app's recap and morning-note services, handed to the chat page (not owned).
    TimelineSummaryService* summaryService = nullptr;
    MorningNoteService* morningNoteService = nullptr;
    AppshotShortcutControl* appshots = nullptr;

    /// The pages of this build.
    static PanelPages available();
};

} // namespace zorvik
