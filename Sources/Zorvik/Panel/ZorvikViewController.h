#pragma once

#include "PanelPages.h"

#include "Clock.h"
#include "DayCalendar.h"

#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

namespace zorvik {

class ActionButton;
class ActivityService;
class DiagnosticLog;
class ElidedLabel;
class LaunchAtLogin;
class MainTabControl;

/// The content of the panel and of the snapshot window: one header row (the
/// Chat/Timeline tabs, or the settings back button and section title, with the
/// today and gear buttons) above four pages, of which one shows. It keeps the
/// chat's day in step with the live-day screen and the calendar and records
/// page changes. Main thread only.
class ZorvikViewController : public QWidget {
    Q_OBJECT
public:
    enum class Page { day, settings, ai, chat };

    static constexpr QSize preferredSize { 432, 728 };

    struct Dependencies {
        /// The wall clock (default: the system clock).
        std::shared_ptr<Clock> clock;
        /// The calendar of "today" (default: the system zone).
        std::optional<DayCalendar> calendar;
    };

    /// `launchAtLogin` may be null (snapshots). Builds the whole view tree.
    ZorvikViewController(ActivityService& activity, DiagnosticLog& diagnostics, PanelPages pages,
                         LaunchAtLogin* launchAtLogin = nullptr, Dependencies dependencies = {},
                         QWidget* parent = nullptr);
    ~ZorvikViewController() override;

    /// Before every opening of the panel.
    void prepareToOpen();
    /// Applies a named snapshot or preview state.
    void showPreviewState(const QString& name);
    /// On the settings page: ends a running appshot-shortcut recording and
    /// returns whether one ran.
    bool cancelShortcutRecording();
    /// On the settings page, an appshot-shortcut recording runs.
    bool isRecordingShortcut() const;

    Page page() const { return m_page; }
    Page mainPage() const { return m_mainPage; }
    void showPage(Page target, bool resetScroll);
    /// The tab control's action: 0 Chat, 1 Timeline.
    void changeTab(int segment);
    /// Shows the last main page, the scroll kept.
    void closeSettings();
    /// Shows the chat page, the scroll reset.
    void resetPlans();
    /// The today button's action.
    void returnToToday();
    /// Opens the AI page, remembering where to return.
    void openAI();

    /// The live-day screen; null in preview.
    DayPage* liveDay() const { return m_liveDay.get(); }
    ChatPage* chat() const { return m_chat.get(); }
    SettingsPage& settings() const { return *m_settings; }
    /// Null until the AI page is first needed.
    AIPage* ai() const { return m_ai.get(); }
    bool isPreview() const;
    /// The start of the day shown.
    Instant selectedDate() const;
    /// The scroll area of the settings page and the preview day page.
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeHeader();
    void installChat();
    AIPage& ensureAI();
    void render(bool resetScroll, bool forceBodyRebuild);
    void rebuildBody(Page page);
    void layOutBody();
    void scrollTo(int offset);
    int scrollOffset() const;
    void updateTodayButton();
    void updateHistoryActivity();
    void playEntrance();
    void applicationBecameActive();
    void dayChanged();
    void scheduleDayChange();
    void setChatDay(Instant instant);
    void fillPreviewOverview();
    Instant now() const;
    Instant today() const;
    bool windowIsVisible() const;

    ActivityService& m_activity;
    DiagnosticLog& m_diagnostics;
    PanelPages m_pages;
    LaunchAtLogin* m_launchAtLogin;
    std::shared_ptr<Clock> m_clock;
    DayCalendar m_calendar;

    /// The overview cards' day in preview (the demo day); outlives the chat page.
    std::unique_ptr<ChatOverviewState> m_previewOverview;
    std::unique_ptr<SettingsPage> m_settings;
    std::unique_ptr<DayPage> m_liveDay;
    std::unique_ptr<ChatPage> m_chat;
    std::unique_ptr<AIPage> m_ai;

    QVBoxLayout* m_layout = nullptr;
    QSpacerItem* m_headerSpacing = nullptr;
    QWidget* m_headerContainer = nullptr;
    QWidget* m_settingsNavigation = nullptr;
    ElidedLabel* m_settingsTitle = nullptr;
    MainTabControl* m_mainTabs = nullptr;
    ActionButton* m_todayButton = nullptr;
    ActionButton* m_settingsButton = nullptr;
    QWidget* m_contentHost = nullptr;
    QWidget* m_chatContainer = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_document = nullptr;
    QVBoxLayout* m_body = nullptr;
    QPointer<QWidget> m_liveDayView;
    QPointer<QWidget> m_aiView;

    int m_daysAgo = 0;
    int m_selectedTab = 0;
    Page m_page = Page::chat;
    Page m_mainPage = Page::chat;
    Page m_aiReturnPage = Page::chat;
    int m_aiReturnScrollOrigin = 0;
    bool m_lastShowedToday = true;
    std::optional<Page> m_lastShownPage;
    bool m_hasPlayedEntrance = false;
    bool m_preparesPresentation = false;
    std::optional<SettingsSection> m_renderedSettingsSection;
    std::optional<Page> m_renderedBodyPage;
    QTimer m_dayChange;
};

} // namespace zorvik
