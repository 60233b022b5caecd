#pragma once

#include "ActivityEvent.h"
#include "Clock.h"

#include <QString>

#include <functional>

class QWidget;

namespace zorvik {

class ActivityService;
class ChatOverviewState;
class DayPage;
class DiagnosticLog;
class MorningNoteService;
class TimelineSummaryService;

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

/// What the chat page may ask of the panel.
struct ChatPageActions {
    std::function<void()> onSettings;
    std::function<void(const QString& id)> onSource;
    std::function<void()> onRetryOverview;
    std::function<void(const ActivityEvent&)> onInspectMoment;
    std::function<void(QWidget* anchor)> onAddMoment;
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

} // namespace zorvik
