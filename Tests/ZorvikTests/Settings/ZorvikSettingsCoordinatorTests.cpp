// The settings coordinator over a real recording controller (temporary HOME,
// fake recorder) with fakes for the desktop and the appshot service.
#include "ActivityServiceTestSupport.h"

#include "Recording/AppshotShortcutControl.h"
#include "Settings/AppshotShortcutRecorder.h"
#include "Settings/DiagnosticsController.h"
#include "Settings/SettingsAIState.h"
#include "Settings/SettingsPageView.h"
#include "Settings/ZorvikSettingsCoordinator.h"

#include "Recording/AppshotShortcutRules.h"
#include "Keys/ShortcutModifier.h"

#include "BundleInfo.h"
#include "DiagnosticSummary.h"
#include "Files.h"
#include "L10n.h"
#include "Platform/AccessibilityTrust.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace zorvik;
using namespace zorvik::test;

namespace {

class FakeAppshots final : public AppshotShortcutControl {
public:
    std::optional<AppshotShortcutProblem> problem;
    std::optional<AppshotShortcutProblem> trial;
    QStringList calls;
    std::optional<AppshotShortcutProblem> shortcutProblem() const override { return problem; }
    void suspendShortcut() override { calls.append("suspend"); }
    void resumeShortcut() override { calls.append("resume"); }
    std::optional<AppshotShortcutProblem> checkShortcut(const KeyCombination&) override
    {
        calls.append("check");
        return trial;
    }
};

/// A trust the test flips, telling of each change as the desktop's does.
class FakeTrust final : public AccessibilityTrust {
public:
    bool trusted = false;
    bool isTrusted() const override { return trusted; }
    void requestTrust() override {}
    void set(bool value)
    {
        trusted = value;
        Q_EMIT trustChanged(value);
    }
};

class FakeAI final : public SettingsAIState {
public:
    bool cloud = true;
    bool key = true;
    bool cloudEnabled() const override { return cloud; }
    bool includeAppContent() const override { return false; }
    bool hasAPIKey() const override { return key; }
};

KeyCombination combination(std::uint16_t keyCode, std::initializer_list<ShortcutModifier> modifiers)
{
    std::uint64_t flags = 0;
    for (ShortcutModifier modifier : modifiers)
        flags |= ShortcutModifiers::eventFlag(modifier);
    return KeyCombination::fromFlags(keyCode, flags);
}

class SettingsCoordinatorTest : public ActivityServiceTest {
protected:
    ZorvikSettingsCoordinator& makeCoordinator(bool preview = false)
    {
        makeService(!preview, preview);
        ZorvikSettingsCoordinator::System system;
        system.accessibilityTrusted = [this] { return trusted; };
        system.accessibilityTrust = &trust;
        system.openApplications = [this] { return openApplications; };
        system.popUpMenu = [this](QMenu& menu, QWidget* view, QPoint position) {
            menuAt = view->mapToGlobal(position);
            menuItems.clear();
            for (QAction* action : menu.actions())
                menuItems.append({ action->text(), action->isEnabled(), action->isChecked() });
            if (choose)
                choose(menu);
        };
        if (realConfirmation)
            system.confirmClearHistory = &ZorvikSettingsCoordinator::askBeforeClearingHistory;
        else
            system.confirmClearHistory = [this](QWidget*) {
                ++confirmations;
                return confirmClear;
            };
        system.systemShortcuts = [] { return QSet<CarbonHotKey>(); };
        system.clipboard = QGuiApplication::clipboard();
        coordinator = std::make_unique<ZorvikSettingsCoordinator>(*service, nullptr, &appshots, log, nullptr, system);
        coordinator->onChange = [this](SettingsPage::Change change) { changes.append(change); };
        coordinator->onClose = [this] { ++closes; };
        return *coordinator;
    }

    // Builds a page in a window, as the panel does.
    void render()
    {
        delete page;
        page = coordinator->makeView(&window);
    }

    void record(const ShortcutRecording::Outcome& outcome)
    {
        coordinator->shortcutRecorder().onOutcome(outcome);
    }

    struct Item {
        QString title;
        bool enabled;
        bool checked;
    };

    QWidget window;
    QWidget* page = nullptr;
    FakeTrust trust;
    FakeAppshots appshots;
    QList<RunningApplication> openApplications;
    QList<Item> menuItems;
    QPoint menuAt;
    std::function<void(QMenu&)> choose;
    bool realConfirmation = false;
    bool confirmClear = false;
    int confirmations = 0;
    int closes = 0;
    QList<SettingsPage::Change> changes;
    std::unique_ptr<ZorvikSettingsCoordinator> coordinator;
};

RunningApplication application(const QString& id, const QString& name)
{
    RunningApplication app;
    if (!id.isEmpty())
        app.applicationID = id;
    if (!name.isEmpty())
        app.localizedName = name;
    return app;
}

} // namespace

TEST_F(SettingsCoordinatorTest, RefreshReportsOnlyChangesAgainstThePageOnScreen)
{
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    settings.refresh();
    EXPECT_EQ(changes, QList { SettingsPage::Change::content }); // no page yet

    render();
    changes.clear();
    settings.refresh();
    EXPECT_TRUE(changes.isEmpty());

    trusted = !trusted;
    settings.refresh();
    settings.refresh(); // still against the page on screen
    EXPECT_EQ(changes.size(), 2);

    render();
    changes.clear();
    settings.refresh();
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(SettingsCoordinatorTest, TheAccessibilityRowFollowsTheTrustAsItChanges)
{
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    trusted = false;
    render();
    EXPECT_FALSE(settings.makeState().accessibilityAllowed);
    changes.clear();
    // The desktop's answer arrives (or the user switches accessibility on) with the page open.
    trusted = true;
    trust.set(true);
    EXPECT_EQ(changes, QList { SettingsPage::Change::content });
}

TEST_F(SettingsCoordinatorTest, TheDiagnosticSummaryCarriesTheBuildsVersionAndNumber)
{
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    const BundleInfo saved = BundleInfo::main();
    BundleInfo bundle = saved;
    bundle.values.insert(QLatin1String(BundleInfo::versionKey), QStringLiteral("0.1.0"));
    bundle.values.insert(QLatin1String(BundleInfo::buildKey), QStringLiteral("42"));
    BundleInfo::setMain(bundle);
    const std::optional<DiagnosticSummary> summary = settings.diagnosticSummary();
    BundleInfo::setMain(saved);
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->appVersion, "0.1.0");
    EXPECT_EQ(summary->appBuild, "42");
}

TEST_F(SettingsCoordinatorTest, SectionsRecordTheirChangeAndBackLeavesFromMain)
{
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    settings.showSection(SettingsSection::main);
    EXPECT_EQ(changes, QList { SettingsPage::Change::section });
    EXPECT_TRUE(records(DiagnosticOperation::pageSettings).isEmpty());

    settings.showSection(SettingsSection::agent);
    EXPECT_EQ(records(DiagnosticOperation::settingsAgent).size(), 1);
    settings.goBack();
    EXPECT_EQ(settings.section(), SettingsSection::main);
    EXPECT_EQ(records(DiagnosticOperation::pageSettings).size(), 1);
    EXPECT_EQ(closes, 0);
    settings.goBack();
    EXPECT_EQ(closes, 1);
}

TEST_F(SettingsCoordinatorTest, ShortcutRecordingFlow)
{
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    window.show();
    render();
    const AppshotShortcut before = service->appshotShortcut();

    settings.makeActions().recordAppshotShortcut();
    ASSERT_TRUE(settings.isRecordingShortcut());
    EXPECT_EQ(appshots.calls, QStringList { "suspend" });
    EXPECT_TRUE(settings.makeState().recordingAppshotShortcut);

    // A key that types text: shown, recording goes on.
    record(AppshotShortcutProblem(AppshotShortcutProblem::typesText));
    EXPECT_TRUE(settings.isRecordingShortcut());
    EXPECT_EQ(settings.makeState().appshotShortcutProblem,
              AppshotShortcutProblem(AppshotShortcutProblem::typesText).message());

    // Refused by the rules (Ctrl+Tab switches tabs): no trial registration.
    record(AppshotShortcut::keys(combination(48, { ShortcutModifier::command })));
    EXPECT_TRUE(settings.isRecordingShortcut());
    EXPECT_EQ(appshots.calls, QStringList { "suspend" });
    EXPECT_TRUE(settings.makeState().appshotShortcutProblem.has_value());

    // Passed by the rules but taken by another client.
    const KeyCombination free = combination(5, { ShortcutModifier::command, ShortcutModifier::option,
                                                  ShortcutModifier::shift });
    ASSERT_FALSE(AppshotShortcutRules::problem(free, {}).has_value());
    appshots.trial = AppshotShortcutProblem(AppshotShortcutProblem::usedByAnotherApp);
    record(AppshotShortcut::keys(free));
    EXPECT_TRUE(settings.isRecordingShortcut());
    EXPECT_EQ(appshots.calls, (QStringList { "suspend", "check" }));
    EXPECT_EQ(settings.makeState().appshotShortcutProblem,
              AppshotShortcutProblem(AppshotShortcutProblem::usedByAnotherApp).message());
    EXPECT_EQ(service->appshotShortcut(), before);

    // The same combination once it is free: stored, recording ends, trigger resumes.
    appshots.trial.reset();
    record(AppshotShortcut::keys(free));
    EXPECT_FALSE(settings.isRecordingShortcut());
    EXPECT_EQ(service->appshotShortcut(), AppshotShortcut::keys(free));
    EXPECT_EQ(appshots.calls, (QStringList { "suspend", "check", "check", "resume" }));
    EXPECT_FALSE(settings.makeState().appshotShortcutProblem.has_value());

    // Recording the shortcut that is set: accepted without any check.
    settings.makeActions().recordAppshotShortcut();
    appshots.calls.clear();
    appshots.trial = AppshotShortcutProblem(AppshotShortcutProblem::unavailable);
    record(AppshotShortcut::keys(free));
    EXPECT_FALSE(settings.isRecordingShortcut());
    EXPECT_EQ(appshots.calls, QStringList { "resume" });

    // Back while recording ends it and resumes the trigger, then closes.
    settings.makeActions().recordAppshotShortcut();
    appshots.calls.clear();
    settings.goBack();
    EXPECT_FALSE(settings.isRecordingShortcut());
    EXPECT_EQ(appshots.calls, QStringList { "resume" });
    EXPECT_EQ(closes, 1);
}

TEST_F(SettingsCoordinatorTest, ShortcutRecordingNeedsAppshotsAndAWindow)
{
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    settings.makeActions().recordAppshotShortcut(); // no page built yet
    EXPECT_FALSE(settings.isRecordingShortcut());
    render();
    service->setAppshotsEnabled(false);
    settings.makeActions().recordAppshotShortcut();
    EXPECT_FALSE(settings.isRecordingShortcut());
    EXPECT_TRUE(appshots.calls.isEmpty());
}

TEST_F(SettingsCoordinatorTest, ExcludedAppsMenuListsOpenAppsAndTogglesSortedIDs)
{
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    settings.showSection(SettingsSection::capture);
    render();
    page->setParent(&window); // as the panel holds it
    page->resize(400, 900);
    window.resize(400, 900);
    window.show();
    QCoreApplication::processEvents();
    settings.makeActions().chooseExcludedApps();
    ASSERT_EQ(menuItems.size(), 1);
    EXPECT_EQ(menuItems.first().title, "No open apps");
    EXPECT_FALSE(menuItems.first().enabled);
    // The menu opens at its row, just under the row's text.
    const QWidget* row = window.findChild<QWidget*>("settings-excluded-apps");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(menuAt, row->mapToGlobal(QPoint(46, row->height())));

    const QString protectedID = *CapturePolicy::protectedApplicationIDs().cbegin();
    openApplications = { application("org.gnome.Terminal", "Terminal"), application("", "Nameless id"),
                         application(protectedID, "Protected"), application("firefox", "Firefox"),
                         application("org.gnome.Nautilus", "") };
    CapturePolicy policy = service->policy();
    policy.excludedApplicationIDs = { "firefox" };
    service->setPolicy(policy);
    choose = [](QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (action->text() == "Firefox" || action->text() == "Terminal")
                action->trigger();
        }
    };
    settings.makeActions().chooseExcludedApps();
    ASSERT_EQ(menuItems.size(), 3);
    EXPECT_EQ(menuItems[0].title, "org.gnome.Nautilus"); // no name sorts first
    EXPECT_EQ(menuItems[1].title, "Firefox");
    EXPECT_TRUE(menuItems[1].checked);
    EXPECT_EQ(menuItems[2].title, "Terminal");
    EXPECT_FALSE(menuItems[2].checked);

    EXPECT_EQ(service->policy().excludedApplicationIDs, QSet<QString> { "org.gnome.Terminal" });
    policy = service->policy();
    policy.excludedApplicationIDs.insert("a.first");
    service->setPolicy(policy);
    EXPECT_EQ(defaults.value(ActivityService::excludedApplicationIDsKey).toStringList(),
              (QStringList { "a.first", "org.gnome.Terminal" }));
}

TEST_F(SettingsCoordinatorTest, TodoIntervalAcceptsOnlyItsThreeValues)
{
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    for (auto [stored, shown] : { std::pair { QVariant(8), 12 }, std::pair { QVariant(0), 12 },
                                  std::pair { QVariant(), 12 }, std::pair { QVariant(24), 24 },
                                  std::pair { QVariant(6), 6 } }) {
        if (stored.isValid())
            defaults.setValue(ZorvikSettingsCoordinator::todoRefreshHoursKey, stored);
        else
            defaults.remove(ZorvikSettingsCoordinator::todoRefreshHoursKey);
        EXPECT_EQ(settings.makeState().todoIntervalHours, shown) << stored.toString().toStdString();
    }
    settings.makeActions().setTodoInterval(8);
    EXPECT_EQ(defaults.value(ZorvikSettingsCoordinator::todoRefreshHoursKey).toInt(), 6);
    settings.makeActions().setTodoInterval(24);
    EXPECT_EQ(defaults.value(ZorvikSettingsCoordinator::todoRefreshHoursKey).toInt(), 24);
}

TEST_F(SettingsCoordinatorTest, MaskingFollowsTheFileAndADamagedFileMasks)
{
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    EXPECT_FALSE(settings.makeState().maskPersonalData);
    settings.makeActions().setMaskPersonalData(true);
    EXPECT_TRUE(settings.makeState().maskPersonalData);
    settings.makeActions().setMaskPersonalData(false);
    EXPECT_FALSE(settings.makeState().maskPersonalData);
    Files::writeAtomically(service->maskingStore()->url, "{broken");
    EXPECT_TRUE(settings.makeState().maskPersonalData);
}

TEST_F(SettingsCoordinatorTest, ClearHistoryOnlyOnTheClearButton)
{
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    startRecording();
    service->saveMoment(ActivityContext { "zorvik.manual", "Personal note", std::nullopt, std::nullopt }, QStringLiteral("keep me"));
    settle();
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM activity_events"), "1");

    confirmClear = false;
    settings.makeActions().clearHistory();
    settle();
    EXPECT_EQ(confirmations, 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM activity_events"), "1");
    EXPECT_FALSE(service->isPaused());

    confirmClear = true;
    settings.makeActions().clearHistory();
    settle();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM activity_events"), "0");
    EXPECT_TRUE(service->isPaused());
}

// The desktop's own confirmation, answered from the keyboard and the mouse as a user answers it.
TEST_F(SettingsCoordinatorTest, TheConfirmationKeepsTheHistoryOnReturnAndEscapeAndClearsOnlyOnPurpose)
{
    realConfirmation = true;
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    window.show();
    render();
    startRecording();
    service->saveMoment(ActivityContext { "zorvik.manual", "Personal note", std::nullopt, std::nullopt }, QStringLiteral("keep me"));
    service->saveMoment(ActivityContext { "zorvik.manual", "Personal note", std::nullopt, std::nullopt }, QStringLiteral("and me"));
    settle();
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM activity_events"), "2");

    const auto press = [](QMessageBox& box, Qt::Key key) {
        QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, key);
    };
    const auto clearButton = [](QMessageBox& box) -> QAbstractButton* {
        for (QAbstractButton* button : box.buttons())
            if (button->text() == L10n::tr("Clear history"))
                return button;
        return nullptr;
    };
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        bool clears;
    };
    const Case cases[] = {
        { "Return", [&](QMessageBox& box) { press(box, Qt::Key_Return); }, false },
        { "Enter", [&](QMessageBox& box) { press(box, Qt::Key_Enter); }, false },
        { "Escape", [&](QMessageBox& box) { press(box, Qt::Key_Escape); }, false },
        { "Space on the focused button", [&](QMessageBox& box) { press(box, Qt::Key_Space); }, false },
        { "the focus moved to Clear history, then Return",
          [&](QMessageBox& box) {
              for (int tab = 0; tab < 4 && box.focusWidget() != clearButton(box); ++tab)
                  press(box, Qt::Key_Tab);
              press(box, Qt::Key_Return);
          },
          true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool answered = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (answered) {
                ADD_FAILURE() << "the confirmation stayed open";
                box->done(0);
                return;
            }
            answered = true;
            EXPECT_EQ(box->text(), L10n::tr("Clear local history?"));
            c.answer(*box);
        });
        poll.start();
        settings.makeActions().clearHistory();
        poll.stop();
        settle();
        EXPECT_TRUE(answered);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM activity_events"), QString::fromLatin1(c.clears ? "0" : "2"));
        EXPECT_EQ(service->isPaused(), c.clears);
    }
    // A click on the button clears as well.
    service->saveMoment(ActivityContext { "zorvik.manual", "Personal note", std::nullopt, std::nullopt }, QStringLiteral("new"));
    settle();
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM activity_events"), "1");
    QTimer::singleShot(50, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            QTest::mouseClick(clearButton(*box), Qt::LeftButton);
    });
    settings.makeActions().clearHistory();
    settle();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM activity_events"), "0");
}

TEST_F(SettingsCoordinatorTest, AIRowsAndPromptCopy)
{
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    EXPECT_FALSE(settings.makeState().canUseAISummaries); // no AI service in this build yet
    FakeAI ai;
    settings.setAIState(&ai);
    EXPECT_TRUE(settings.makeState().canUseAISummaries);
    ai.key = false;
    EXPECT_FALSE(settings.makeState().canUseAISummaries);
    EXPECT_EQ(settings.makeState().summaryIntervalMinutes, 30);

    settings.makeActions().copyHistoryPrompt();
    const SettingsPageState state = settings.makeState();
    ASSERT_TRUE(state.promptCopyNotice.has_value());
    EXPECT_FALSE(state.promptCopyFailed);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QFileInfo(databasePath()).fileName()));
}

TEST_F(SettingsCoordinatorTest, PreviewCopiesNothingAndRecordsNoShortcut)
{
    ZorvikSettingsCoordinator& settings = makeCoordinator(true);
    render();
    settings.makeActions().copyHistoryPrompt();
    settings.makeActions().recordAppshotShortcut();
    const SettingsPageState state = settings.makeState();
    EXPECT_FALSE(state.promptCopyNotice.has_value());
    EXPECT_FALSE(state.recordingAppshotShortcut);
    EXPECT_TRUE(state.isPreview);
}

TEST_F(SettingsCoordinatorTest, TheMCPPageIsMadeOnceAndOutlivesThePages)
{
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    settings.showSection(SettingsSection::agent);
    render();
    EXPECT_EQ(settings.mcpSettings(), nullptr);
    settings.makeActions().openMCP();
    render();
    QPointer<MCPSettingsViewController> mcp = settings.mcpSettings();
    ASSERT_NE(mcp, nullptr);
    EXPECT_EQ(page->findChild<MCPSettingsViewController*>(), mcp);
    settings.showSection(SettingsSection::main);
    render();
    settings.showSection(SettingsSection::agent);
    render();
    EXPECT_EQ(settings.mcpSettings(), mcp.data());
    EXPECT_EQ(page->findChild<MCPSettingsViewController*>(), mcp);
}

TEST_F(SettingsCoordinatorTest, TheMCPPageStaysOnTheNewPageWhenTheOldOneGoesLater)
{
    // The panel builds the new page first and deletes the old one afterwards.
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    settings.showSection(SettingsSection::agent);
    settings.makeActions().openMCP();
    render();
    QPointer<MCPSettingsViewController> mcp = settings.mcpSettings();
    ASSERT_NE(mcp, nullptr);
    QWidget* old = page;
    page = settings.makeView(&window);
    delete old;
    ASSERT_NE(mcp, nullptr);
    EXPECT_EQ(mcp->parentWidget(), page);
    EXPECT_EQ(page->findChild<MCPSettingsViewController*>(), mcp);
    QCoreApplication::processEvents(); // the layout shows a widget it adopted on the next turn
    EXPECT_FALSE(mcp->isHidden());
}

TEST_F(SettingsCoordinatorTest, DiagnosticsExportShowsItsProgressOnThePage)
{
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    DiagnosticsController::DestinationCompletion pending;
    settings.diagnosticsController().destinationPicker = [&](DiagnosticsController::DestinationCompletion completion) {
        pending = std::move(completion);
    };
    render();
    changes.clear();
    settings.makeActions().exportDiagnostics();
    EXPECT_TRUE(settings.makeState().diagnosticsBusy);
    EXPECT_EQ(changes, QList { SettingsPage::Change::content });
    ASSERT_TRUE(pending);
    pending(home.path() + "/diagnostics.json");
    EXPECT_TRUE(waitUntil([&] { return !settings.makeState().diagnosticsBusy; }));
    EXPECT_EQ(settings.makeState().diagnosticsNotice, "Diagnostics exported.");
    EXPECT_TRUE(QFile::exists(home.path() + "/diagnostics.json"));
}

TEST_F(SettingsCoordinatorTest, LanguageIsStoredForTheNextLaunchOnly)
{
    ZorvikSettingsCoordinator& settings = makeCoordinator();
    render();
    changes.clear();
    settings.makeActions().setLanguage(LanguagePreference::simplifiedChinese);
    EXPECT_EQ(defaults.value(LanguagePreference::defaultsKey).toString(), "zh-Hans");
    EXPECT_TRUE(changes.isEmpty());
}
