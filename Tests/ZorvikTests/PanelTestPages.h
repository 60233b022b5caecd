#pragma once

// Pages for the panel's tests: plain widgets that remember what the panel asked of them.

#include "Panel/PanelPages.h"

#include <QComboBox>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace zorvik::test {

struct PanelPageJournal {
    int settingsViewsBuilt = 0;
    int previewTimelinesBuilt = 0;
    int settingsRefreshes = 0;
    int chatServicesStarted = 0;
    std::optional<bool> dayActive;
    std::optional<bool> showingChatOverview;
    std::optional<int> dayTab;
    QStringList dayStates;
};

class FakeDayPage final : public DayPage {
public:
    FakeDayPage(PanelPageJournal& journal, Instant day) : selected(day), m_journal(journal) {}
    QWidget* view() override
    {
        if (!m_view)
            m_view = new QWidget;
        return m_view;
    }
    Instant selectedDate() const override { return selected; }
    void setActive(bool active) override { m_journal.dayActive = active; }
    void showState(const QString& name) override { m_journal.dayStates.append(name); }
    void setShowingChatOverview(bool showing) override { m_journal.showingChatOverview = showing; }
    void setSelectedTab(int tab) override { m_journal.dayTab = tab; }
    bool hasOpenPopover() const override { return popoverOpen; }
    void closePopovers() override { popoverOpen = false; }
    bool hasHistorySearch() const override { return searchOpen; }
    bool clearHistorySearch() override { return std::exchange(searchOpen, false); }

    Instant selected;
    bool popoverOpen = false;
    bool searchOpen = false;

private:
    PanelPageJournal& m_journal;
    QPointer<QWidget> m_view;
};

class FakeChatPage final : public ChatPage {
public:
    FakeChatPage(PanelPageJournal& journal, Instant day) : m_journal(journal), m_day(day) {}
    QWidget* view() override
    {
        if (!m_view)
            m_view = new QWidget;
        return m_view;
    }
    Instant day() const override { return m_day; }
    void setDay(Instant day) override { m_day = day; }
    bool isComposerFocused() const override { return composerFocused; }
    void setComposerFocused(bool focused) override { composerFocused = focused; }
    void startServices() override { ++m_journal.chatServicesStarted; }

    bool composerFocused = false;

private:
    PanelPageJournal& m_journal;
    QPointer<QWidget> m_view;
    Instant m_day;
};

/// Each section's view is taller than the panel, so the page scrolls.
class FakeSettingsPage final : public SettingsPage {
public:
    explicit FakeSettingsPage(PanelPageJournal& journal) : m_journal(journal) {}
    QWidget* makeView(QWidget*) override
    {
        ++m_journal.settingsViewsBuilt;
        auto* view = new QWidget;
        view->setFixedHeight(3000);
        // A control that takes the keyboard, as the page's pickers do.
        auto* picker = new QComboBox(view);
        picker->setObjectName(QStringLiteral("summary-interval"));
        return view;
    }
    SettingsSection section() const override { return m_section; }
    void setSection(SettingsSection section) override { m_section = section; }
    void showSection(SettingsSection section) override
    {
        if (section == m_section)
            return;
        m_section = section;
        if (onChange)
            onChange(Change::section);
    }
    void goBack() override
    {
        if (m_section != SettingsSection::main)
            showSection(SettingsSection::main);
        else if (onClose)
            onClose();
    }
    void refresh() override { ++m_journal.settingsRefreshes; }
    bool isRecordingShortcut() const override { return recordingShortcut; }
    bool endShortcutRecording() override { return std::exchange(recordingShortcut, false); }

    bool recordingShortcut = false;

private:
    PanelPageJournal& m_journal;
    SettingsSection m_section = SettingsSection::main;
};

class FakeAIPage final : public AIPage {
public:
    QWidget* view() override
    {
        if (!m_view)
            m_view = new QWidget;
        return m_view;
    }
    void setBackTitle(const QString& title) override { backTitle = title; }

    QString backTitle;

private:
    QPointer<QWidget> m_view;
};

/// Pages that record into `journal`; the made pages are handed out through the pointers.
inline PanelPages fakePanelPages(PanelPageJournal& journal, Instant today, FakeDayPage** day = nullptr,
                                 FakeChatPage** chat = nullptr, FakeSettingsPage** settings = nullptr,
                                 FakeAIPage** ai = nullptr)
{
    PanelPages pages;
    pages.makeDay = [&journal, today, day](const PanelPageSetup&) {
        auto page = std::make_unique<FakeDayPage>(journal, today);
        if (day)
            *day = page.get();
        return page;
    };
    pages.makeChat = [&journal, chat](const ChatPageSetup& setup) {
        auto page = std::make_unique<FakeChatPage>(journal, setup.day);
        if (chat)
            *chat = page.get();
        return page;
    };
    pages.makeSettings = [&journal, settings](const PanelPageSetup&) {
        auto page = std::make_unique<FakeSettingsPage>(journal);
        if (settings)
            *settings = page.get();
        return page;
    };
    pages.makeAI = [ai](const PanelPageSetup&) {
        auto page = std::make_unique<FakeAIPage>();
        if (ai)
            *ai = page.get();
        return page;
    };
    pages.makePreviewTimeline = [&journal](int) {
        ++journal.previewTimelinesBuilt;
        return std::make_unique<QWidget>();
    };
    return pages;
}

} // namespace zorvik::test
