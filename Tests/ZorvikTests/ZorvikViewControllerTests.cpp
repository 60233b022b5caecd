// The panel's root controller over pages that record what they were asked.

#include "ActivityServiceTestSupport.h"
#include "PanelTestPages.h"

#include "Panel/ZorvikViewController.h"

#include "ActionButton.h"
#include "MainTabControl.h"
#include "Motion.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>

using namespace zorvik;
using namespace zorvik::test;
using Page = ZorvikViewController::Page;

namespace {

class ZorvikViewControllerTest : public ActivityServiceTest {
public:
    ZorvikViewControllerTest() { Motion::setReduceMotionOverride(true); }
    ~ZorvikViewControllerTest() override
    {
        root.reset();
        Motion::setReduceMotionOverride(std::nullopt);
    }

    ZorvikViewController& makeRoot(bool preview = false)
    {
        makeService(!preview, preview, false);
        ZorvikViewController::Dependencies dependencies;
        dependencies.clock = clock;
        dependencies.calendar = calendar;
        root = std::make_unique<ZorvikViewController>(
            *service, log, fakePanelPages(journal, today(), &day, &chat, &settings, &ai), nullptr, dependencies);
        root->resize(ZorvikViewController::preferredSize);
        root->show();
        return *root;
    }

    Instant today() const { return calendar.startOfDay(clock->now()); }
    int scroll() const { return root->scrollArea()->verticalScrollBar()->value(); }
    void scrollTo(int offset) { root->scrollArea()->verticalScrollBar()->setValue(offset); }
    void click(const char* name) { root->findChild<ActionButton*>(QLatin1String(name))->click(); }
    ActionButton& todayButton() { return *root->findChild<ActionButton*>(QStringLiteral("header-today")); }

    QStringList pageRecords()
    {
        QStringList result;
        for (const DiagnosticRecord& record : records()) {
            const QString name = DiagnosticOperations::rawValue(record.operation);
            if (name.startsWith(QLatin1String("page")))
                result.append(name);
        }
        return result;
    }

    PanelPageJournal journal;
    FakeDayPage* day = nullptr;
    FakeChatPage* chat = nullptr;
    FakeSettingsPage* settings = nullptr;
    FakeAIPage* ai = nullptr;
    std::unique_ptr<ZorvikViewController> root;
};

} // namespace

TEST_F(ZorvikViewControllerTest, PageTransitions)
{
    enum class From { chat, day, settingsAfterDay, settingsSection, settingsMain, aiFromSettings, aiFromChat };
    struct Case {
        const char* name;
        From from;
        std::function<void(ZorvikViewControllerTest&)> trigger;
        Page page;
        Page mainPage;
        SettingsSection section;
        std::optional<int> scroll; // checked on the settings page
        QStringList diagnostics;   // page records written by the trigger
    };
    const auto chatTab = [](ZorvikViewControllerTest& t) { t.root->changeTab(0); };
    const auto timelineTab = [](ZorvikViewControllerTest& t) { t.root->changeTab(1); };
    const auto gear = [](ZorvikViewControllerTest& t) { t.click("header-settings"); };
    const auto back = [](ZorvikViewControllerTest& t) { t.click("settings-back"); };
    const auto openAI = [](ZorvikViewControllerTest& t) { t.root->openAI(); };
    const auto aiBack = [](ZorvikViewControllerTest& t) { t.ai->onBack(); };
    const auto today = [](ZorvikViewControllerTest& t) { t.click("header-today"); };
    const auto resetPlans = [](ZorvikViewControllerTest& t) { t.root->resetPlans(); };
    const auto closeSettings = [](ZorvikViewControllerTest& t) { t.root->closeSettings(); };
    const auto capture = SettingsSection::capture;
    const auto main = SettingsSection::main;
    const QStringList none;
    const QStringList toChat { "pageChat" }, toDay { "pageTimeline" }, toSettings { "pageSettings" }, toAI { "pageAI" };

    const Case cases[] = {
        { "timeline tab", From::chat, timelineTab, Page::day, Page::day, main, {}, toDay },
        { "chat tab", From::day, chatTab, Page::chat, Page::chat, main, {}, toChat },
        { "chat tab on chat records nothing", From::chat, chatTab, Page::chat, Page::chat, main, {}, none },
        { "gear from day: main section at the top", From::day, gear, Page::settings, Page::day, main, 0, toSettings },
        { "gear on settings: back to the last main page", From::settingsAfterDay, gear, Page::day, Page::day, capture, {},
          toDay },
        { "back from a section: main section at the top", From::settingsSection, back, Page::settings, Page::chat, main, 0,
          none },
        { "back from the main section closes settings", From::settingsMain, back, Page::chat, Page::chat, main, {},
          toChat },
        { "open the AI page from settings", From::settingsSection, openAI, Page::ai, Page::chat, capture, {}, toAI },
        { "AI back to settings restores the offset", From::aiFromSettings, aiBack, Page::settings, Page::chat, capture,
          400, toSettings },
        { "gear from the AI page keeps section and offset", From::aiFromSettings, gear, Page::settings, Page::chat,
          capture, 400, toSettings },
        { "AI back to chat", From::aiFromChat, aiBack, Page::chat, Page::chat, main, {}, toChat },
        { "today button", From::day, today, Page::chat, Page::chat, main, {}, toChat },
        { "reset plans", From::settingsSection, resetPlans, Page::chat, Page::chat, capture, {}, toChat },
        { "close settings", From::settingsAfterDay, closeSettings, Page::day, Page::day, capture, {}, toDay },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root.reset();
        service.reset();
        ZorvikViewController& controller = makeRoot();
        switch (c.from) {
        case From::chat: break;
        case From::day: controller.changeTab(1); break;
        case From::settingsAfterDay:
            controller.changeTab(1);
            click("header-settings");
            settings->showSection(SettingsSection::capture);
            break;
        case From::settingsSection:
        case From::aiFromSettings:
            click("header-settings");
            settings->showSection(SettingsSection::capture);
            scrollTo(400);
            ASSERT_EQ(scroll(), 400);
            if (c.from == From::aiFromSettings) {
                controller.openAI();
                EXPECT_EQ(ai->backTitle, "Settings");
            }
            break;
        case From::settingsMain:
            click("header-settings");
            scrollTo(400);
            break;
        case From::aiFromChat:
            controller.openAI();
            EXPECT_EQ(ai->backTitle, "Back to chat");
            break;
        }
        const QStringList before = pageRecords();
        c.trigger(*this);
        EXPECT_EQ(controller.page(), c.page);
        EXPECT_EQ(controller.mainPage(), c.mainPage);
        EXPECT_EQ(settings->section(), c.section);
        if (c.page == Page::settings && c.scroll) {
            EXPECT_EQ(scroll(), *c.scroll);
        }
        EXPECT_EQ(pageRecords().mid(before.size()), c.diagnostics);

        // What shows follows the page.
        EXPECT_EQ(root->findChild<MainTabControl*>()->isHidden(), c.page == Page::settings || c.page == Page::ai);
        if (c.page == Page::chat || c.page == Page::day) {
            EXPECT_EQ(root->findChild<MainTabControl*>()->selectedSegment(), c.page == Page::chat ? 0 : 1);
        }
        EXPECT_EQ(chat->view()->isVisibleTo(root.get()), c.page == Page::chat);
        EXPECT_EQ(day->view()->isVisibleTo(root.get()), c.page == Page::day);
        EXPECT_EQ(root->scrollArea()->isVisibleTo(root.get()), c.page == Page::settings);
        EXPECT_EQ(journal.showingChatOverview, c.page == Page::chat);
    }
}

TEST_F(ZorvikViewControllerTest, ChatTabFocusesTheComposerAndLeavingChatUnfocusesIt)
{
    ZorvikViewController& controller = makeRoot();
    controller.changeTab(1);
    controller.changeTab(0);
    EXPECT_TRUE(chat->composerFocused);
    click("header-settings");
    EXPECT_FALSE(chat->composerFocused);
}

TEST_F(ZorvikViewControllerTest, SettingsBodyIsRebuiltOnlyOnPageOrSectionChange)
{
    ZorvikViewController& controller = makeRoot();
    controller.showPage(Page::settings, false);
    EXPECT_EQ(journal.settingsViewsBuilt, 1);

    controller.showPage(Page::settings, false);
    Q_EMIT service->didChange(); // refreshes the settings state, which reports no change
    EXPECT_EQ(journal.settingsRefreshes, 1);
    EXPECT_EQ(journal.settingsViewsBuilt, 1);

    scrollTo(300);
    settings->onChange(SettingsPage::Change::content);
    EXPECT_EQ(journal.settingsViewsBuilt, 2);
    EXPECT_EQ(scroll(), 300) << "a content change keeps the offset";

    settings->showSection(SettingsSection::agent);
    EXPECT_EQ(journal.settingsViewsBuilt, 3);
    EXPECT_EQ(scroll(), 0) << "a section change scrolls to the top";

    controller.showPage(Page::chat, false);
    EXPECT_EQ(journal.settingsViewsBuilt, 3);
    controller.showPage(Page::settings, false);
    EXPECT_EQ(journal.settingsViewsBuilt, 4);
}

TEST_F(ZorvikViewControllerTest, TheControlWithTheKeyboardHasItAgainWhenTheSettingsPageIsBuiltAgain)
{
    ZorvikViewController& controller = makeRoot();
    controller.showPage(Page::settings, false);
    QApplication::setActiveWindow(root.get());
    auto* picker = root->findChild<QComboBox*>(QStringLiteral("summary-interval"));
    ASSERT_NE(picker, nullptr);
    picker->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), picker);

    // A value chosen with the keys changes the settings, which build the page again.
    settings->onChange(SettingsPage::Change::content);
    QApplication::processEvents(); // the old page goes
    ASSERT_EQ(journal.settingsViewsBuilt, 2);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "nothing has the keyboard";
    EXPECT_EQ(focused->objectName(), QStringLiteral("summary-interval"));
    EXPECT_TRUE(root->isAncestorOf(focused));
}

TEST_F(ZorvikViewControllerTest, PreviewDayPageIsBuiltOncePerArrival)
{
    ZorvikViewController& controller = makeRoot(true);
    EXPECT_EQ(controller.liveDay(), nullptr) << "no live-day screen in preview";
    controller.changeTab(1);
    controller.changeTab(1);
    EXPECT_EQ(journal.previewTimelinesBuilt, 1);
    EXPECT_TRUE(controller.scrollArea()->isVisibleTo(&controller));
    controller.changeTab(0);
    controller.changeTab(1);
    EXPECT_EQ(journal.previewTimelinesBuilt, 2);
}

TEST_F(ZorvikViewControllerTest, TodayButtonShowsForAnotherDayWithTheDayInItsTooltip)
{
    ZorvikViewController& controller = makeRoot();
    EXPECT_TRUE(todayButton().isHidden());

    const Instant yesterday = calendar.startOfDay(today(), -1);
    day->selected = yesterday;
    day->onDateChange(yesterday);
    EXPECT_EQ(chat->day(), yesterday) << "the chat follows the live day";
    EXPECT_FALSE(todayButton().isHidden());
    EXPECT_EQ(todayButton().toolTip(), "Back to today (viewing May 11, 2026)");
    EXPECT_EQ(todayButton().accessibleName(), todayButton().toolTip());

    controller.returnToToday();
    EXPECT_EQ(chat->day(), today());
    EXPECT_TRUE(todayButton().isHidden());
    EXPECT_EQ(controller.page(), Page::chat);
}

TEST_F(ZorvikViewControllerTest, PreviewStateYesterdayShowsTheChatOfThePreviousDay)
{
    ZorvikViewController& controller = makeRoot(true);
    controller.showPreviewState(QStringLiteral("yesterday"));
    EXPECT_EQ(controller.page(), Page::chat);
    EXPECT_EQ(chat->day(), calendar.startOfDay(today(), -1));
    EXPECT_FALSE(todayButton().isHidden());

    controller.showPreviewState(QStringLiteral("no such state"));
    EXPECT_EQ(controller.page(), Page::chat);
    controller.showPreviewState(QStringLiteral("diagnostics"));
    EXPECT_EQ(controller.page(), Page::settings);
    EXPECT_EQ(settings->section(), SettingsSection::diagnostics);
}

TEST_F(ZorvikViewControllerTest, ShortcutRecordingEndsWhenSettingsCloseAndOnlyCancelsThere)
{
    ZorvikViewController& controller = makeRoot();
    settings->recordingShortcut = true;
    EXPECT_FALSE(controller.cancelShortcutRecording()) << "not on the settings page";
    controller.showPage(Page::settings, false);
    EXPECT_TRUE(controller.cancelShortcutRecording());
    settings->recordingShortcut = true;
    controller.showPage(Page::chat, false);
    EXPECT_FALSE(settings->recordingShortcut);
}

TEST_F(ZorvikViewControllerTest, EntranceFadePlaysOnceAndOnlyAfterPreparingToOpen)
{
    Motion::setReduceMotionOverride(false);
    ZorvikViewController& controller = makeRoot(); // shown without prepareToOpen
    QWidget* header = controller.findChild<QWidget*>(QStringLiteral("main-header"));
    EXPECT_EQ(Motion::alpha(header), 1);

    controller.hide();
    controller.prepareToOpen();
    controller.show();
    EXPECT_LT(Motion::alpha(header), 1) << "the first opening fades the header in";
    ASSERT_TRUE(waitUntil([&] { return Motion::alpha(header) == 1; }));

    controller.hide();
    controller.prepareToOpen();
    controller.show();
    EXPECT_EQ(Motion::alpha(header), 1) << "only once";
}

TEST_F(ZorvikViewControllerTest, EntranceFadeNeverPlaysInPreviewOrUnderReduceMotion)
{
    for (const bool preview : { true, false }) {
        root.reset();
        service.reset();
        Motion::setReduceMotionOverride(!preview);
        ZorvikViewController& controller = makeRoot(preview);
        controller.hide();
        controller.prepareToOpen();
        controller.show();
        EXPECT_EQ(Motion::alpha(controller.findChild<QWidget*>(QStringLiteral("main-header"))), 1) << preview;
    }
}
