// The settings page drawn from its snapshot: what each section shows, what is
// enabled in which state, and which action each control raises.
#include "Settings/AppshotShortcutRecorder.h"
#include "Settings/SettingsNavigationRow.h"
#include "Settings/SettingsPageView.h"
#include "Settings/SettingsPathView.h"
#include "Settings/SettingsRow.h"
#include "Settings/SettingsSwitch.h"

#include "Recording/AppshotShortcutProblem.h"
#include "Keys/KeyCombination.h"
#include "ElidedLabel.h"
#include "SymbolView.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

SettingsPageState liveState(SettingsSection section = SettingsSection::main)
{
    SettingsPageState state;
    state.section = section;
    state.isReady = true;
    state.recordingEnabled = true;
    state.statusTitle = QStringLiteral("Recording");
    state.databasePath = QStringLiteral("/home/a/.local/share/Zorvik/activity.sqlite");
    return state;
}

// Every action records its name (and argument) when raised.
struct ActionLog {
    QStringList raised;
    SettingsPageActions actions()
    {
        SettingsPageActions a;
        auto note = [this](const QString& name) { return [this, name] { raised.append(name); }; };
        auto noteBool = [this](const QString& name) {
            return [this, name](bool on) { raised.append(name + (on ? " on" : " off")); };
        };
        a.showSection = [this](SettingsSection s) { raised.append("showSection " + QString::number(int(s))); };
        a.setRecordingEnabled = noteBool("recording");
        a.requestAccessibility = note("requestAccessibility");
        a.checkPermissions = note("checkPermissions");
        a.setOpensAtLogin = noteBool("login");
        a.setAppshotsEnabled = noteBool("appshots");
        a.recordAppshotShortcut = note("recordShortcut");
        a.setCaptureWindowTitles = noteBool("titles");
        a.setIncludeBrowsers = noteBool("browsers");
        a.setCaptureAppContent = noteBool("content");
        a.chooseExcludedApps = note("excluded");
        a.openAI = note("openAI");
        a.copyHistoryPrompt = note("copyPrompt");
        a.openMCP = note("openMCP");
        a.clearHistory = note("clear");
        a.setLanguage = [this](LanguagePreference l) { raised.append("language " + l.rawValue()); };
        a.resetPlans = note("resetPlans");
        a.showWelcome = note("welcome");
        a.quit = note("quit");
        a.toggleDatabasePath = note("databasePath");
        a.setSummaryInterval = [this](int m) { raised.append("summary " + QString::number(m)); };
        a.setAutomaticAISummaries = noteBool("automatic");
        a.setMaskPersonalData = noteBool("mask");
        a.exportDiagnostics = note("export");
        a.openLogs = note("logs");
        a.setTodoInterval = [this](int h) { raised.append("todo " + QString::number(h)); };
        return a;
    }
};

template <typename T = QWidget>
T* child(const QWidget& page, const char* name)
{
    return page.findChild<T*>(QString::fromLatin1(name));
}

SettingsRow* rowTitled(const QWidget& page, const QString& title)
{
    for (SettingsRow* row : page.findChildren<SettingsRow*>()) {
        if (row->titleLabel()->text() == title)
            return row;
    }
    return nullptr;
}

QColor subtitleColor(const SettingsRow& row)
{
    return row.subtitleLabel()->palette().color(QPalette::WindowText);
}

bool enabled(const QWidget* widget)
{
    return widget && widget->isEnabled();
}

} // namespace

TEST(SettingsPageViewTest, PreviewDisablesEverythingButNavigationAndLanguage)
{
    SettingsPageState state = liveState();
    state.isPreview = true;
    state.errorMessage = QStringLiteral("Broken");
    state.recordingPaused = true;
    SettingsPageView page(state, {});
    EXPECT_EQ(page.objectName(), "settings-page");

    SettingsRow* recording = rowTitled(page, "Recording");
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(recording->subtitleLabel()->text(), "Preview · Nothing is recorded");
    EXPECT_EQ(subtitleColor(*recording), Theme::secondary());

    for (SettingsSwitch* control : page.findChildren<SettingsSwitch*>())
        EXPECT_FALSE(control->isEnabled()) << control->accessibleName().toStdString();
    for (const char* name : { "allow-accessibility", "check-permissions", "clear-history", "set-up-ai-summaries",
                              "appshot-shortcut", "summary-interval", "todo-interval", "settings-ai" })
        EXPECT_FALSE(enabled(child(page, name))) << name;
    for (const char* name : { "interface-language", "settings-capture", "settings-agent", "settings-welcome",
                              "settings-diagnostics", "reset-sample-plans", "quit-zorvik" })
        EXPECT_TRUE(enabled(child(page, name))) << name;
    EXPECT_DOUBLE_EQ(child<SettingsNavigationRow>(page, "settings-ai")->rowOpacity(), 0.45);
}

TEST(SettingsPageViewTest, MainSectionFollowsRecordingPermissionsAndHistoryState)
{
    struct Case {
        const char* name;
        bool ready, paused, allowed;
        std::optional<QString> error;
        bool switchOn, switchEnabled, clearEnabled, amber, buttons;
    };
    const Case cases[] = {
        { "recording", true, false, false, std::nullopt, true, true, true, false, true },
        { "paused", true, true, true, std::nullopt, false, true, true, true, false },
        { "error", true, false, true, QStringLiteral("Disk full"), true, true, true, true, false },
        { "not ready", false, false, true, std::nullopt, true, false, false, false, false },
    };
    for (const Case& c : cases) {
        SettingsPageState state = liveState();
        state.isReady = c.ready;
        state.recordingPaused = c.paused;
        state.accessibilityAllowed = c.allowed;
        state.errorMessage = c.error;
        SettingsPageView page(state, {});
        auto* recordingSwitch = child<SettingsSwitch>(page, "recording-enabled");
        ASSERT_NE(recordingSwitch, nullptr) << c.name;
        EXPECT_EQ(recordingSwitch->isChecked(), c.switchOn) << c.name;
        EXPECT_EQ(recordingSwitch->isEnabled(), c.switchEnabled) << c.name;
        EXPECT_EQ(enabled(child(page, "clear-history")), c.clearEnabled) << c.name;
        SettingsRow* recording = rowTitled(page, "Recording");
        EXPECT_EQ(recording->subtitleLabel()->text(), c.error.value_or("Recording")) << c.name;
        EXPECT_EQ(subtitleColor(*recording), c.amber ? Theme::amber() : Theme::secondary()) << c.name;
        SettingsRow* accessibility = rowTitled(page, "Accessibility");
        EXPECT_EQ(accessibility->subtitleLabel()->text(), c.allowed ? "Allowed" : "Not allowed") << c.name;
        EXPECT_EQ(subtitleColor(*accessibility), c.allowed ? Theme::mint() : Theme::amber()) << c.name;
        EXPECT_EQ(child(page, "allow-accessibility") != nullptr, c.buttons) << c.name;
    }
    // No screen-recording row on this desktop.
    SettingsPageView page(liveState(), {});
    EXPECT_EQ(rowTitled(page, "Screen Recording"), nullptr);
    EXPECT_EQ(child(page, "reset-sample-plans"), nullptr);
}

TEST(SettingsPageViewTest, ShortcutRowShowsKeysHintOrProblem)
{
    struct Case {
        const char* name;
        bool recording;
        std::optional<QString> problem;
        bool appshots;
        QString title;
        std::optional<QString> subtitle;
        QColor colour;
    };
    const QString problem = AppshotShortcutProblem(AppshotShortcutProblem::typesText).message();
    const QString hint = QStringLiteral("Both keys of one modifier, or a key with Ctrl or Super. Esc cancels.");
    const Case cases[] = {
        { "idle", false, std::nullopt, true, "Alt Alt", std::nullopt, Theme::secondary() },
        { "recording", true, std::nullopt, true, "Press keys…", hint, Theme::secondary() },
        { "recording with problem", true, problem, true, "Press keys…", problem, Theme::amber() },
        { "appshots off", false, std::nullopt, false, "Alt Alt", std::nullopt, Theme::secondary() },
    };
    for (const Case& c : cases) {
        SettingsPageState state = liveState();
        state.recordingAppshotShortcut = c.recording;
        state.appshotShortcutProblem = c.problem;
        state.appshotsEnabled = c.appshots;
        SettingsPageView page(state, {});
        auto* button = child<QAbstractButton>(page, "appshot-shortcut");
        ASSERT_NE(button, nullptr) << c.name;
        EXPECT_EQ(button->objectName(), AppshotShortcutRecorder::controlIdentifier);
        EXPECT_EQ(button->text(), c.title) << c.name;
        EXPECT_EQ(button->isEnabled(), c.appshots) << c.name;
        EXPECT_TRUE(enabled(child(page, "appshots-enabled"))) << c.name;
        SettingsRow* row = child<SettingsRow>(page, "settings-appshot-shortcut");
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->subtitleLabel() ? std::optional<QString>(row->subtitleLabel()->text()) : std::nullopt,
                  c.subtitle)
            << c.name;
        if (c.subtitle) {
            EXPECT_EQ(subtitleColor(*row), c.colour) << c.name;
        }
    }
    SettingsPageState keys = liveState();
    keys.appshotShortcut = AppshotShortcut::keys(KeyCombination::fromFlags(
        0, ShortcutModifiers::eventFlag(ShortcutModifier::command) | ShortcutModifiers::eventFlag(ShortcutModifier::shift)));
    SettingsPageView page(keys, {});
    const QString title = child<QAbstractButton>(page, "appshot-shortcut")->text();
    EXPECT_TRUE(title.startsWith("Shift+Ctrl+") || title.startsWith("Ctrl+Shift+")) << title.toStdString();
    EXPECT_TRUE(child(page, "appshot-shortcut")->accessibleName().startsWith("Appshot shortcut: "));
}

TEST(SettingsPageViewTest, SummariesRowOffersTheSwitchOnlyWhenAIIsSetUp)
{
    SettingsPageState state = liveState();
    state.canUseAISummaries = false;
    SettingsPageView without(state, {});
    EXPECT_EQ(child(without, "automatic-ai-summaries"), nullptr);
    EXPECT_TRUE(enabled(child(without, "set-up-ai-summaries")));
    EXPECT_EQ(rowTitled(without, "Use AI for summaries")->subtitleLabel()->text(), "Save your model and API key first");

    state.canUseAISummaries = true;
    state.automaticAISummariesEnabled = false;
    SettingsPageView with(state, {});
    EXPECT_EQ(child(with, "set-up-ai-summaries"), nullptr);
    EXPECT_FALSE(child<SettingsSwitch>(with, "automatic-ai-summaries")->isChecked());
}

TEST(SettingsPageViewTest, AgentSectionFollowsPathDisclosureNoticeAndMCPView)
{
    SettingsPageState state = liveState(SettingsSection::agent);
    state.databasePath.reset();
    SettingsPageView noPath(state, {});
    EXPECT_FALSE(enabled(child(noPath, "copy-history-prompt")));
    EXPECT_EQ(child(noPath, "settings-database-path"), nullptr);
    EXPECT_EQ(child<SymbolView>(noPath, "settings-chevron")->symbolName(), "chevron.right");

    state = liveState(SettingsSection::agent);
    SettingsPageView closed(state, {});
    EXPECT_TRUE(enabled(child(closed, "copy-history-prompt")));
    EXPECT_NE(child(closed, "settings-database-path"), nullptr);
    EXPECT_EQ(child(closed, "database-path"), nullptr);
    EXPECT_EQ(child(closed, "prompt-copy-notice"), nullptr);

    state.showsDatabasePath = true;
    state.promptCopyNotice = QStringLiteral("Copy failed. Please try again.");
    state.promptCopyFailed = true;
    auto mcpView = std::make_unique<QWidget>();
    QWidget* mcp = mcpView.get();
    mcp->setObjectName("mcp-inline-settings");
    SettingsPageView open(state, {}, mcp);
    EXPECT_EQ(child<SettingsPathView>(open, "database-path")->path(), *state.databasePath);
    EXPECT_EQ(child(open, "mcp-inline-settings"), mcp);
    EXPECT_EQ(child<SymbolView>(open, "settings-chevron")->symbolName(), "chevron.down");
    auto* notice = child(open, "prompt-copy-notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->findChild<SymbolView*>()->symbolName(), "exclamationmark.circle");
}

TEST(SettingsPageViewTest, DiagnosticsSectionShowsBusyAndNotice)
{
    SettingsPageState state = liveState(SettingsSection::diagnostics);
    state.diagnosticsBusy = true;
    SettingsPageView busy(state, {});
    auto* exportButton = child<QAbstractButton>(busy, "export-diagnostics");
    EXPECT_EQ(exportButton->text(), "Exporting…");
    EXPECT_FALSE(exportButton->isEnabled());
    EXPECT_TRUE(enabled(child(busy, "open-diagnostic-logs")));
    EXPECT_EQ(child(busy, "diagnostics-notice"), nullptr);

    state.diagnosticsBusy = false;
    state.diagnosticsNotice = QStringLiteral("Diagnostics exported.");
    SettingsPageView done(state, {});
    EXPECT_EQ(child<QAbstractButton>(done, "export-diagnostics")->text(), "Export…");
    auto* notice = child<QLabel>(done, "diagnostics-notice");
    EXPECT_EQ(notice->palette().color(QPalette::WindowText), Theme::mint());
}

TEST(SettingsPageViewTest, EachControlRaisesItsAction)
{
    struct Case {
        SettingsSection section;
        const char* control;
        QString expected;
    };
    const Case cases[] = {
        { SettingsSection::main, "recording-enabled", "recording off" },
        { SettingsSection::main, "allow-accessibility", "requestAccessibility" },
        { SettingsSection::main, "check-permissions", "checkPermissions" },
        { SettingsSection::main, "open-at-login", "login on" },
        { SettingsSection::main, "settings-capture", "showSection 1" },
        { SettingsSection::main, "appshots-enabled", "appshots off" },
        { SettingsSection::main, "appshot-shortcut", "recordShortcut" },
        { SettingsSection::main, "set-up-ai-summaries", "openAI" },
        { SettingsSection::main, "settings-ai", "openAI" },
        { SettingsSection::main, "settings-agent", "showSection 2" },
        { SettingsSection::main, "mask-personal-data", "mask on" },
        { SettingsSection::main, "clear-history", "clear" },
        { SettingsSection::main, "settings-welcome", "welcome" },
        { SettingsSection::main, "settings-diagnostics", "showSection 3" },
        { SettingsSection::main, "quit-zorvik", "quit" },
        { SettingsSection::capture, "capture-window-titles", "titles off" },
        { SettingsSection::capture, "include-browsers", "browsers off" },
        { SettingsSection::capture, "capture-app-content", "content off" },
        { SettingsSection::capture, "settings-excluded-apps", "excluded" },
        { SettingsSection::agent, "copy-history-prompt", "copyPrompt" },
        { SettingsSection::agent, "settings-mcp", "openMCP" },
        { SettingsSection::agent, "settings-database-path", "databasePath" },
        { SettingsSection::diagnostics, "open-diagnostic-logs", "logs" },
        { SettingsSection::diagnostics, "export-diagnostics", "export" },
    };
    for (const Case& c : cases) {
        SettingsPageState state = liveState(c.section);
        state.appshotsEnabled = true;
        ActionLog log;
        SettingsPageView page(state, log.actions());
        auto* control = child<QAbstractButton>(page, c.control);
        ASSERT_NE(control, nullptr) << c.control;
        control->click();
        EXPECT_EQ(log.raised, QStringList { c.expected }) << c.control;
        if (!control->isCheckable())
            continue;
        // Assistive technology's toggle action flips a checkable control without a click.
        ActionLog toggled;
        SettingsPageView again(state, toggled.actions());
        child<QAbstractButton>(again, c.control)->toggle();
        EXPECT_EQ(toggled.raised, QStringList { c.expected }) << c.control << " toggled";
    }
    for (auto [name, index, expected] : { std::tuple { "summary-interval", 2, "summary 60" },
                                          std::tuple { "todo-interval", 2, "todo 24" },
                                          std::tuple { "interface-language", 2, "language zh-Hans" } }) {
        ActionLog log;
        SettingsPageView page(liveState(), log.actions());
        Q_EMIT child<QComboBox>(page, name)->activated(index);
        EXPECT_EQ(log.raised, QStringList { QString::fromUtf8(expected) }) << name;
    }
    SettingsPageState preview = liveState();
    preview.isPreview = true;
    ActionLog log;
    SettingsPageView page(preview, log.actions());
    child<QAbstractButton>(page, "reset-sample-plans")->click();
    EXPECT_EQ(log.raised, QStringList { "resetPlans" });
}
