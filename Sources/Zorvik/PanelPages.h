#pragma once

#include "Settings/SettingsSection.h"

#include "ActivityEvent.h"
#include "Clock.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace zorvik {

class ActivityService;
class ChatOverviewState;
class DiagnosticLog;
class LaunchAtLogin;
class MorningNoteService;
class TimelineSummaryService;
class TimelineSummarySource;

/// The day page: the live-day screen. Every hook but `view` and
/// `selectedDate` may be left as it is by a screen that has no such part.
class DayPage {
public:
    virtual ~DayPage() = default;
    virtual QWidget* view() = 0;
    /// The start of the day shown.
    virtual Instant selectedDate() const = 0;
    /// Called before every opening of the panel.
    virtual void prepareToOpen() {}
    /// Whether the screen is in front (its own page, or the chat's overview cards).
    virtual void setActive(bool) {}
    virtual void showToday() {}
    /// A named snapshot state ("timeline", "yesterday").
    virtual void showState(const QString&) {}
    /// The chat page is in front and shows the day's overview cards.
    virtual void setShowingChatOverview(bool) {}
    /// 0 overview, 1 timeline.
    virtual void setSelectedTab(int) {}
    /// Reloads the selected day.
    virtual void refresh() {}
    virtual void inspect(const ActivityEvent&) {}
    /// Starts a new moment, its editor anchored at `anchor`.
    virtual void beginMoment(QWidget* /*anchor*/) {}
    /// The note editor or the calendar is open.
    virtual bool hasOpenPopover() const { return false; }
    virtual void closePopovers() {}
    /// A history search is open.
    virtual bool hasHistorySearch() const { return false; }
    /// Clears an open history search; returns whether there was one.
    virtual bool clearHistorySearch() { return false; }
    /// The recaps to show (null: raw events).
    virtual void configureSummaries(TimelineSummarySource*) {}
    /// The shown day as the chat's overview cards read it; null without one.
    virtual ChatOverviewState* chatOverview() { return nullptr; }

    /// Set by the panel: the shown day changed (the start of the new day).
    std::function<void(Instant)> onDateChange;
};

/// The chat page: the chat view with its session.
class ChatPage {
public:
    virtual ~ChatPage() = default;
    virtual QWidget* view() = 0;
    /// The start of the chat's day.
    virtual Instant day() const = 0;
    virtual void setDay(Instant day) = 0;
    virtual bool isComposerFocused() const { return false; }
    virtual void setComposerFocused(bool) {}
    /// The page shows the day's overview cards.
    virtual bool showsOverview() const { return false; }
    /// Starts the recap and suggestion services (not in preview nor snapshots).
    virtual void startServices() {}
    /// The recap service the chat works with; null without one.
    virtual TimelineSummaryService* summaryService() const { return nullptr; }

    /// Set by the panel; called when `showsOverview` changes.
    std::function<void()> onOverviewVisibilityChange;
};

/// The settings page: builds the view of its current section.
class SettingsPage {
public:
    enum class Change { content, section };

    virtual ~SettingsPage() = default;
    /// The view for the current state; `presentingIn` hosts its sheets.
    virtual QWidget* makeView(QWidget* presentingIn) = 0;
    virtual SettingsSection section() const = 0;
    /// Sets the section without telling anyone (the panel opening settings afresh).
    virtual void setSection(SettingsSection section) = 0;
    /// Ends a running shortcut recording; on a change records the section's
    /// diagnostic, sets it and reports `Change::section`.
    virtual void showSection(SettingsSection section) = 0;
    /// From a sub-section back to the main one; from the main one `onClose`.
    virtual void goBack() = 0;
    /// Rebuilds the page state; reports `Change::content` only when it changed.
    virtual void refresh() {}
    virtual bool isRecordingShortcut() const { return false; }
    /// The recap service behind the recap rows.
    virtual void setSummaryService(TimelineSummaryService*) {}
    /// Ends a running appshot-shortcut recording; returns whether one ran.
    virtual bool endShortcutRecording() { return false; }

    // Set by the panel.
    std::function<void(Change)> onChange;
    std::function<void()> onClose;
    std::function<void()> onOpenAI;
    std::function<void()> onResetPlans;
    std::function<void()> onShowWelcome;
};

/// The AI settings page.
class AIPage {
public:
    virtual ~AIPage() = default;
    virtual QWidget* view() = 0;
    /// The text of the page's back button.
    virtual void setBackTitle(const QString&) {}
    /// Before the page is shown: no source selected, no confirmation open,
    /// rebuilt and scrolled to the top.
    virtual void prepareToShow() {}
    /// Shows the recorded event behind a chat citation.
    virtual void showSource(const QString& /*id*/) {}

    /// Set by the panel: the back button.
    std::function<void()> onBack;
};

/// What the chat page may ask of the panel.
struct ChatPageActions {
    std::function<void()> onSettings;
    std::function<void(const QString& id)> onSource;
    std::function<void()> onRetryOverview;
    std::function<void(const ActivityEvent&)> onInspectMoment;
    std::function<void(QWidget* anchor)> onAddMoment;
};

struct PanelPageSetup {
    ActivityService& activity;
    DiagnosticLog& diagnostics;
    /// Absent for snapshots.
    LaunchAtLogin* launchAtLogin = nullptr;
};

struct ChatPageSetup {
    ActivityService& activity;
    DiagnosticLog& diagnostics;
    /// The chat's first day (start of day).
    Instant day = 0;
    /// The live-day screen; null in preview.
    DayPage* liveDay = nullptr;
    ChatPageActions actions;
    /// The day the overview cards show: the live-day screen's, or the panel's preview content.
    ChatOverviewState* overview = nullptr;
    /// The app's shared services, when it made them.
    TimelineSummaryService* summaryService = nullptr;
    MorningNoteService* morningNoteService = nullptr;
};

/// How the panel makes its pages. Each screen replaces its own factory here
/// once it exists; until then a page is an empty page with its title.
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

    /// The pages of this build.
    static PanelPages available();
};

} // namespace zorvik
