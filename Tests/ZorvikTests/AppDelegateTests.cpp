#include "ActivityServiceTestSupport.h"
#include "Fakes/FakeAppshotPlatform.h"
#include "Fakes/FakeGlobalShortcuts.h"
#include "PanelTestPages.h"

#include "App/AppDelegate.h"
#include "Appshots/AppshotFeedback.h"
#include "Recording/AppshotService.h"
#include "DiagnosticLog.h"
#include "Platform/LaunchAtLogin.h"
#include "Platform/Linux/XdgAutostartLoginItem.h"
#include "Panel/StatusItemController.h"
#include "Panel/StatusItemMenu.h"
#include "TestSupport.h"

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

/// What the services were asked, in order.
struct Journal {
    QStringList calls;
    int count(const QString& call) const { return int(calls.count(call)); }
};

class JournalRecording : public RecordingControl {
public:
    JournalRecording(Journal& journal, bool preview) : m_journal(journal), m_preview(preview) {}
    bool isPreview() const override { return m_preview; }
    void refreshPermissions() override { m_journal.calls.append(QStringLiteral("refreshPermissions")); }
    void shutdown() override { m_journal.calls.append(QStringLiteral("activity.shutdown")); }

private:
    Journal& m_journal;
    bool m_preview;
};

class JournalService : public BackgroundService {
public:
    JournalService(Journal& journal, QString name) : m_journal(journal), m_name(std::move(name)) {}
    bool isStarted() const override { return m_started; }
    void start() override
    {
        m_started = true;
        m_journal.calls.append(m_name + QStringLiteral(".start"));
    }
    void stop() override
    {
        m_started = false;
        m_journal.calls.append(m_name + QStringLiteral(".stop"));
    }

private:
    Journal& m_journal;
    QString m_name;
    bool m_started = false;
};

class JournalPanel : public PanelControl {
public:
    explicit JournalPanel(Journal& journal) : m_journal(journal) {}
    void install() override { m_journal.calls.append(QStringLiteral("panel.install")); }
    void openPanel(bool) override { m_journal.calls.append(QStringLiteral("panel.open")); }
    void dismissPanel() override { m_journal.calls.append(QStringLiteral("panel.dismiss")); }

private:
    Journal& m_journal;
};

struct Harness {
    QTemporaryDir directory;
    test::TemporaryHome home;
    Journal journal;
    UserDefaults defaults { directory.path() + QStringLiteral("/defaults.conf") };
    DiagnosticLog log { directory.path() + QStringLiteral("/log"), DiagnosticLog::kDefaultMaxFileBytes,
                        DiagnosticLog::kDefaultMaxFiles, DiagnosticLog::kDefaultRetentionDays, false };
    std::vector<int> exits;
    /// Replaces some of the journal's services with real ones.
    std::function<void(AppServices&)> adjustServices;

    Harness() { qputenv("XDG_CONFIG_HOME", (directory.path() + QStringLiteral("/config")).toLocal8Bit()); }
    ~Harness() { qunsetenv("XDG_CONFIG_HOME"); }

    AppServices services(bool withPanel)
    {
        AppServices services;
        services.makeRecording = [this](const RecordingSetup& setup) {
            journal.calls.append(QStringLiteral("activity.create"));
            if (!setup.allowsBackgroundWork)
                journal.calls.append(QStringLiteral("activity.noBackgroundWork"));
            return std::make_unique<JournalRecording>(journal, setup.preview);
        };
        services.makeTimelineSummaries = [this](RecordingControl&, AIService*) {
            return std::make_unique<JournalService>(journal, QStringLiteral("summaries"));
        };
        services.makeMorningNote = [this](RecordingControl&, AIService*) {
            return std::make_unique<JournalService>(journal, QStringLiteral("morningNote"));
        };
        services.makeAppshots = [this](RecordingControl&) {
            return std::make_unique<JournalService>(journal, QStringLiteral("appshots"));
        };
        if (withPanel)
            services.makePanel = [this](RecordingControl&, LaunchAtLogin&, BackgroundService*, BackgroundService*, BackgroundService*) { return std::make_unique<JournalPanel>(journal); };
        if (adjustServices)
            adjustServices(services);
        return services;
    }

    std::unique_ptr<AppDelegate> delegate(std::initializer_list<const char*> arguments, bool withPanel = true)
    {
        QStringList list { QStringLiteral("Zorvik") };
        for (const char* argument : arguments)
            list.append(QString::fromUtf8(argument));
        AppDelegate::Environment environment;
        environment.bundle.identifier = QStringLiteral("app.zorvik.mac");
        environment.defaults = defaults;
        environment.diagnostics = &log;
        environment.runtimeDirectory = directory.path() + QStringLiteral("/run");
        environment.exitNow = [this](int status) { exits.push_back(status); };
        environment.watchesTermination = false;
        return std::make_unique<AppDelegate>(LaunchOptions(list), services(withPanel), environment);
    }

    QStringList operations()
    {
        log.flushSynchronously();
        QStringList result;
        QFile file(log.directory() + QStringLiteral("/diagnostics.0.jsonl"));
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (!line.isEmpty())
                    result.append(QJsonDocument::fromJson(line).object().value(QStringLiteral("operation")).toString());
            }
        }
        return result;
    }
};

} // namespace

TEST(AppDelegate, StartsInOrderAndShutsDownOnce)
{
    Harness harness;
    harness.defaults.setNumber(QLatin1String(AppDelegate::onboardingVersionKey), 2);
    auto delegate = harness.delegate({});
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(harness.journal.calls,
              (QStringList { "activity.create", "summaries.start", "appshots.start", "panel.install", "panel.open" }));
    EXPECT_EQ(harness.defaults.boolean(QLatin1String(AppDelegate::hasShownInitialPanelKey)), true);
    // The login item was applied once, before anything opened.
    EXPECT_EQ(harness.defaults.boolean(QLatin1String(LaunchAtLogin::defaultAppliedKey)), true);
    EXPECT_TRUE(QFile::exists(harness.directory.path() + QStringLiteral("/config/autostart/app.zorvik.mac.desktop")));

    harness.journal.calls.clear();
    EXPECT_EQ(delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::now);
    EXPECT_EQ(delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::later);
    delegate->applicationWillTerminate();
    // The panel's chat took the morning-note service (made, never started); it is stopped with the rest.
    EXPECT_EQ(harness.journal.calls, (QStringList { "summaries.stop", "morningNote.stop", "appshots.stop",
                                                    "activity.shutdown", "panel.dismiss" }));
    EXPECT_EQ(harness.operations(), (QStringList { "appStartup", "launchAtLogin", "appShutdown" }));
}

TEST(AppDelegate, PreviewLaunchTouchesNothingOnTheMachine)
{
    Harness harness;
    auto delegate = harness.delegate({ "--demo" });
    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(harness.journal.calls, (QStringList { "activity.create", "panel.install", "panel.open" }));
    EXPECT_FALSE(harness.defaults.contains(QLatin1String(AppDelegate::hasShownInitialPanelKey)));
    EXPECT_FALSE(harness.defaults.contains(QLatin1String(LaunchAtLogin::defaultAppliedKey)));
    EXPECT_TRUE(delegate->launchAtLogin().isEnabled());
    EXPECT_FALSE(delegate->updater().isStarted());

    harness.journal.calls.clear();
    EXPECT_EQ(delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::now);
    EXPECT_EQ(harness.journal.calls, (QStringList { "activity.shutdown" }));
}

TEST(AppDelegate, EndingWithoutAQuitRequestStillDrainsTheRecorder)
{
    Harness harness;
    harness.defaults.setNumber(QLatin1String(AppDelegate::onboardingVersionKey), 2);
    harness.defaults.setBool(QLatin1String(AppDelegate::hasShownInitialPanelKey), true);
    auto delegate = harness.delegate({});
    delegate->applicationDidFinishLaunching();
    delegate->morningNote();
    harness.journal.calls.clear();
    delegate->applicationWillTerminate();
    EXPECT_EQ(harness.journal.calls,
              (QStringList { "panel.dismiss", "summaries.stop", "morningNote.stop", "activity.shutdown" }));
    EXPECT_EQ(harness.operations(), (QStringList { "appStartup", "launchAtLogin" }));
}

TEST(AppDelegate, QuitBeforeTheRecorderExistsEndsAtOnce)
{
    Harness harness;
    auto delegate = harness.delegate({});
    EXPECT_EQ(delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::now);
    EXPECT_EQ(delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::now);
    EXPECT_TRUE(harness.journal.calls.isEmpty());
    EXPECT_TRUE(harness.operations().isEmpty());
}

TEST(AppDelegate, WhatOpensFollowsThePlanAndWhatExists)
{
    struct Case {
        std::initializer_list<const char*> arguments;
        int onboardingVersion;
        bool hasShownPanel;
        bool withPanel;
        bool opensPanel;
        std::optional<bool> shownAfter;
    };
    const Case cases[] = {
        { {}, 2, true, true, false, true },
        { { "--show" }, 2, true, true, true, true },
        { { "--preview" }, 2, false, true, true, true },
        // Onboarding is due: this build has no onboarding window, so nothing opens.
        { {}, 0, false, true, false, std::nullopt },
        // Without a panel the first-launch rule is kept for the build that has one.
        { {}, 2, false, false, false, false },
    };
    for (const Case& row : cases) {
        Harness harness;
        harness.defaults.setNumber(QLatin1String(AppDelegate::onboardingVersionKey), row.onboardingVersion);
        if (row.hasShownPanel)
            harness.defaults.setBool(QLatin1String(AppDelegate::hasShownInitialPanelKey), true);
        else if (row.shownAfter == false)
            harness.defaults.setBool(QLatin1String(AppDelegate::hasShownInitialPanelKey), false);
        auto delegate = harness.delegate(row.arguments, row.withPanel);
        delegate->applicationDidFinishLaunching();
        EXPECT_EQ(harness.journal.count(QStringLiteral("panel.open")), row.opensPanel ? 1 : 0);
        EXPECT_EQ(harness.defaults.boolean(QLatin1String(AppDelegate::hasShownInitialPanelKey)), row.shownAfter);
    }
}

TEST(AppDelegate, SecondLaunchBringsTheFirstForward)
{
    Harness harness;
    harness.defaults.setNumber(QLatin1String(AppDelegate::onboardingVersionKey), 2);
    harness.defaults.setBool(QLatin1String(AppDelegate::hasShownInitialPanelKey), true);
    auto first = harness.delegate({});
    first->applicationDidFinishLaunching();
    auto second = harness.delegate({});
    second->applicationDidFinishLaunching();
    // The second made no recorder of its own.
    EXPECT_FALSE(second->activityInitialized());
    EXPECT_EQ(harness.journal.count(QStringLiteral("activity.create")), 1);
    EXPECT_TRUE(test::waitUntil([&] { return harness.journal.count(QStringLiteral("panel.open")) == 1; }));

    // A demo copy runs beside it.
    auto demo = harness.delegate({ "--demo" });
    demo->applicationDidFinishLaunching();
    EXPECT_TRUE(demo->activityInitialized());
}

TEST(AppDelegate, LiveSnapshotReadsHistoryButNeverRecords)
{
    Harness harness;
    auto delegate = harness.delegate({ "--snapshot", "out.png", "--live" });
    delegate->applicationDidFinishLaunching();
    // Real history, yet no recorder, recaps, appshots or login item; the screen is not built here.
    EXPECT_EQ(harness.journal.calls, (QStringList { "activity.create", "activity.noBackgroundWork", "panel.install" }));
    EXPECT_FALSE(delegate->activity()->isPreview());
    EXPECT_EQ(harness.exits, std::vector<int> { 1 });
    EXPECT_FALSE(harness.defaults.contains(QLatin1String(LaunchAtLogin::defaultAppliedKey)));
}

// The login item is on, written by a copy that has since gone (a clone the user
// deleted after installing): a normal start points it at the running program;
// a demo, a snapshot or a status query leaves it as it is.
TEST(AppDelegate, ANormalStartPointsTheLoginItemThatIsOnAtTheRunningProgram)
{
    const char* const gone = "/nowhere/zorvik/build/bin/Zorvik";
    const struct {
        std::initializer_list<const char*> arguments;
        bool follows;
    } cases[] = {
        { {}, true },
        { { "--show" }, true },
        { { "--demo" }, false },
        { { "--snapshot", "out.png", "--live" }, false },
        { { "--capture-status" }, false },
    };
    for (const auto& row : cases) {
        Harness harness;
        harness.defaults.setNumber(QLatin1String(AppDelegate::onboardingVersionKey), 2);
        harness.defaults.setBool(QLatin1String(AppDelegate::hasShownInitialPanelKey), true);
        harness.defaults.setBool(QLatin1String(LaunchAtLogin::defaultAppliedKey), true);
        const QString path = harness.directory.path() + QStringLiteral("/config/autostart/app.zorvik.mac.desktop");
        XdgAutostartLoginItem(path, QString::fromUtf8(gone), QStringLiteral("Zorvik"), QStringLiteral("app.zorvik.mac"))
            .registerItem();
        auto delegate = harness.delegate(row.arguments);
        delegate->applicationDidFinishLaunching();
        const QStringList arguments = QStringList(row.arguments.begin(), row.arguments.end());
        XdgAutostartLoginItem running(path, QCoreApplication::applicationFilePath(), QStringLiteral("Zorvik"),
                                      QStringLiteral("app.zorvik.mac"));
        EXPECT_EQ(running.startsThisProgram(), row.follows) << arguments.join(' ').toStdString();
        EXPECT_EQ(running.status(), row.follows ? LoginItemStatus::enabled : LoginItemStatus::notFound)
            << arguments.join(' ').toStdString();
        if (row.follows) {
            EXPECT_TRUE(delegate->launchAtLogin().isEnabled());
        }
        delegate->applicationShouldTerminate();
    }
}

TEST(AppDelegate, EveryWindowCarriesTheMainMenusShortcutsFromItsFirstShowing)
{
    Harness harness;
    auto delegate = harness.delegate({ "--demo" });
    delegate->applicationDidFinishLaunching();
    QWidget window;
    window.show();
    QStringList shortcuts;
    for (const QAction* action : window.actions())
        shortcuts.append(action->shortcut().toString());
    EXPECT_TRUE(shortcuts.contains("Ctrl+Q")) << shortcuts.join(", ").toStdString();
    EXPECT_TRUE(shortcuts.contains("Ctrl+C"));
    // With no global menu bar, the menu is the window's context menu.
    EXPECT_EQ(window.contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_NE(window.findChild<QMenu*>(QStringLiteral("main-menu")), nullptr);
    // A pop-up menu is no window of its own to carry them; a pop-up of the
    // app's own (the note editor) carries them and the menu.
    QMenu menu;
    menu.addAction(QStringLiteral("Delete this event"));
    menu.show();
    EXPECT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.contextMenuPolicy(), Qt::DefaultContextMenu);
    QWidget popup(nullptr, Qt::Popup);
    popup.show();
    EXPECT_FALSE(popup.actions().isEmpty());
    EXPECT_EQ(popup.contextMenuPolicy(), Qt::CustomContextMenu);
    // A window that never takes the focus (the appshot toast) has the shortcuts but no menu.
    QWidget toast(nullptr, Qt::Tool | Qt::WindowDoesNotAcceptFocus);
    toast.show();
    EXPECT_EQ(toast.contextMenuPolicy(), Qt::DefaultContextMenu);
    EXPECT_EQ(toast.findChild<QMenu*>(QStringLiteral("main-menu")), nullptr);
}

TEST(AppDelegate, AQuitFromElsewhereTakesTheSameShutDown)
{
    Harness harness;
    auto delegate = harness.delegate({ "--demo" });
    delegate->applicationDidFinishLaunching();
    harness.journal.calls.clear();
    // What the session manager's "die" and every QCoreApplication::quit() deliver.
    QEvent quit(QEvent::Quit);
    delegate->eventFilter(QCoreApplication::instance(), &quit);
    delegate->eventFilter(QCoreApplication::instance(), &quit);
    EXPECT_EQ(harness.journal.calls, (QStringList { "activity.shutdown" }));
    EXPECT_EQ(harness.operations(), (QStringList { "appStartup", "appShutdown" }));
    EXPECT_TRUE(delegate->terminationRequested());
}

namespace {

/// The fixture's recording controller, as start-up sees it.
class ServiceRecording : public RecordingControl {
public:
    explicit ServiceRecording(ActivityService& service) : m_service(service) {}
    bool isPreview() const override { return m_service.isPreview(); }
    void refreshPermissions() override {}
    void shutdown() override {}
    ActivityService* service() override { return &m_service; }

private:
    ActivityService& m_service;
};

using AppDelegateWithStatusItem = test::ActivityServiceTest;

} // namespace

// The status menu and the tray icon exist only once the panel is installed,
// after the appshots started: a normal start still gives the menu its appshot
// item and the toast its anchor.
TEST_F(AppDelegateWithStatusItem, ANormalStartConnectsTheStatusMenuToAppshots)
{
    ActivityService& activity = makeService(true, false, true);
    auto platform = std::make_shared<test::FakeAppshotPlatform>();
    test::FakeGlobalShortcuts keyboard;
    test::PanelPageJournal pages;
    StatusItemController* statusItem = nullptr;
    AppshotFeedback* feedback = nullptr;
    int outcomes = 0;

    Harness harness;
    harness.defaults.setNumber(QLatin1String(AppDelegate::onboardingVersionKey), 2);
    harness.defaults.setBool(QLatin1String(AppDelegate::hasShownInitialPanelKey), true);
    harness.adjustServices = [&](AppServices& services) {
        services.makeRecording = [&](const RecordingSetup&) { return std::make_unique<ServiceRecording>(activity); };
        services.makePanel = [&](RecordingControl&, LaunchAtLogin& launchAtLogin, BackgroundService*,
                                 BackgroundService*, BackgroundService*) {
            auto made = std::make_unique<StatusItemController>(activity, &launchAtLogin, log,
                                                               test::fakePanelPages(pages, 0));
            statusItem = made.get();
            return made;
        };
        services.makeAppshots = [&](RecordingControl&) {
            auto made = std::make_unique<AppshotFeedback>(activity, platform, keyboard);
            feedback = made.get();
            auto previous = made->service().onOutcome;
            made->service().onOutcome = [&outcomes, previous](const AppshotOutcome& outcome) {
                ++outcomes;
                previous(outcome);
            };
            return made;
        };
    };
    auto delegate = harness.delegate({});
    delegate->applicationDidFinishLaunching();
    ASSERT_NE(statusItem, nullptr);
    ASSERT_NE(feedback, nullptr);
    ASSERT_NE(statusItem->menu(), nullptr);
    EXPECT_TRUE(feedback->service().isStarted());

    // Without waiting for the menu to open again, the item is there and takes an appshot.
    auto* item = statusItem->menu()->findChild<QAction*>(QStringLiteral("take-appshot"));
    ASSERT_NE(item, nullptr) << "the status menu has no appshot item after start";
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(test::waitUntil([&] { return outcomes == 1; }));
    EXPECT_TRUE(bool(feedback->anchor)) << "the toast hangs from nothing";

    // Still there after the menu rebuilds itself on opening.
    Q_EMIT statusItem->menu()->aboutToShow();
    EXPECT_NE(statusItem->menu()->findChild<QAction*>(QStringLiteral("take-appshot")), nullptr);

    EXPECT_EQ(delegate->applicationShouldTerminate(), AppDelegate::TerminateReply::now);
    delegate->applicationWillTerminate();
}
