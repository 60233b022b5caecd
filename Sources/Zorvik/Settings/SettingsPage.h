#pragma once

#include "Settings/SettingsSection.h"

#include <functional>

class QWidget;

namespace zorvik {

class TimelineSummaryService;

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

} // namespace zorvik
