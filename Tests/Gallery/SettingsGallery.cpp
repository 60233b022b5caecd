// The settings sections and the MCP page in the states the live app can reach.
#include "GalleryRegistry.h"

#include "Settings/MCPSettingsViewController.h"
#include "Settings/SettingsPageView.h"

#include "Recording/AppshotShortcutProblem.h"
#include "Keys/KeyCombination.h"
#include "Theme.h"

#include "Files.h"
#include "L10n.h"
#include "MCPAccessStore.h"

#include <QAbstractButton>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

// The panel's body around a page: dark surface, the panel's side margins.
class PanelBody : public QWidget {
public:
    explicit PanelBody(QWidget* page)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 14, 16, 14);
        layout->addWidget(page);
        layout->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::Surface::background());
    }
};

// A live (not preview) state with an open history.
SettingsPageState live(SettingsSection section)
{
    SettingsPageState state;
    state.section = section;
    state.isPreview = false;
    state.isReady = true;
    state.recordingEnabled = true;
    state.statusTitle = L10n::tr("Recording");
    state.accessibilityAllowed = true;
    state.opensAtLogin = true;
    state.excludedAppCount = 2;
    state.databasePath = QStringLiteral("/home/alexandra-konstantinopoulou/.local/share/Zorvik/activity.sqlite");
    state.canUseAISummaries = true;
    state.summaryIntervalMinutes = 60;
    state.todoIntervalHours = 6;
    state.maskPersonalData = true;
    return state;
}

std::unique_ptr<QWidget> page(const SettingsPageState& state, QWidget* mcp = nullptr)
{
    return std::make_unique<PanelBody>(new SettingsPageView(state, {}, mcp));
}

QString storageRoot(const QString& name)
{
    static QTemporaryDir root;
    const QString folder = root.path() + QLatin1Char('/') + name;
    Files::ensureDirectory(folder);
    return folder;
}

QUrl helper(bool present)
{
    const QString path = storageRoot(QStringLiteral("bin")) + QStringLiteral("/ZorvikMCP");
    if (present && !QFile::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QUrl::fromLocalFile(present ? path : path + QStringLiteral("-missing"));
}

enum class MCPState { off, on, unreadable, preview, noHelper, noLocation };

QWidget* mcpPage(MCPState state)
{
    const QString name = QStringLiteral("mcp-%1").arg(int(state));
    const QString root = storageRoot(name);
    if (state == MCPState::on)
        MCPAccessStore(root).save(true, true);
    if (state == MCPState::unreadable) {
        Files::ensureDirectory(root + QStringLiteral("/MCP"));
        Files::writeAtomically(root + QStringLiteral("/MCP/access.json"), "{not json");
    }
    const std::optional<QUrl> database = state == MCPState::noLocation
        ? std::nullopt
        : std::optional<QUrl>(QUrl::fromLocalFile(root + QStringLiteral("/activity.sqlite")));
    auto* mcp = new MCPSettingsViewController(state == MCPState::preview, database, QGuiApplication::clipboard(),
                                              helper(state != MCPState::noHelper), AppEnvironment::production());
    if (state == MCPState::on) {
        if (auto* disclosure = mcp->findChild<QAbstractButton*>(QStringLiteral("mcp-manual-configuration")))
            disclosure->click();
        if (auto* copy = mcp->findChild<QAbstractButton*>(QStringLiteral("copy-mcp-json")))
            copy->click();
    }
    return mcp;
}

} // namespace

ZORVIK_GALLERY_STATE("settings-main-live", QSize(432, 1180), [] { return page(live(SettingsSection::main)); });

ZORVIK_GALLERY_STATE("settings-main-attention", QSize(432, 1180), [] {
    SettingsPageState state = live(SettingsSection::main);
    state.recordingPaused = true;
    state.statusTitle = L10n::tr("Paused");
    state.accessibilityAllowed = false;
    state.recordingAppshotShortcut = true;
    state.appshotShortcutProblem = AppshotShortcutProblem(AppshotShortcutProblem::typesText).message();
    state.canUseAISummaries = false;
    return page(state);
});

ZORVIK_GALLERY_STATE("settings-main-shortcut", QSize(432, 420), [] {
    SettingsPageState state = live(SettingsSection::main);
    state.appshotShortcut = AppshotShortcut::keys(KeyCombination::fromFlags(
        0, ShortcutModifiers::eventFlag(ShortcutModifier::command) | ShortcutModifiers::eventFlag(ShortcutModifier::option)));
    state.errorMessage = L10n::tr("Needs attention");
    return page(state);
});

ZORVIK_GALLERY_STATE("settings-main-recording-shortcut", QSize(432, 420), [] {
    SettingsPageState state = live(SettingsSection::main);
    state.recordingAppshotShortcut = true;
    return page(state);
});

ZORVIK_GALLERY_STATE("settings-main-not-ready", QSize(432, 1180), [] {
    SettingsPageState state = live(SettingsSection::main);
    state.isReady = false;
    state.recordingEnabled = false;
    state.statusTitle = L10n::tr("Opening local history…");
    return page(state);
});

ZORVIK_GALLERY_STATE("settings-capture", QSize(432, 460), [] { return page(live(SettingsSection::capture)); });

ZORVIK_GALLERY_STATE("settings-capture-preview", QSize(432, 460), [] {
    SettingsPageState state = live(SettingsSection::capture);
    state.isPreview = true;
    state.excludedAppCount = 0;
    return page(state);
});

ZORVIK_GALLERY_STATE("settings-agent", QSize(432, 360), [] { return page(live(SettingsSection::agent)); });

ZORVIK_GALLERY_STATE("settings-agent-path", QSize(432, 360), [] {
    SettingsPageState state = live(SettingsSection::agent);
    state.showsDatabasePath = true;
    state.promptCopyNotice = L10n::tr("Prompt copied. Paste it into Codex / Claude Code to get started.");
    return page(state);
});

ZORVIK_GALLERY_STATE("settings-agent-no-database", QSize(432, 300), [] {
    SettingsPageState state = live(SettingsSection::agent);
    state.databasePath.reset();
    state.promptCopyNotice = L10n::tr("Copy failed. Please try again.");
    state.promptCopyFailed = true;
    return page(state);
});

ZORVIK_GALLERY_STATE("settings-mcp-off", QSize(432, 640),
                     [] { return page(live(SettingsSection::agent), mcpPage(MCPState::off)); });
ZORVIK_GALLERY_STATE("settings-mcp-on", QSize(432, 760),
                     [] { return page(live(SettingsSection::agent), mcpPage(MCPState::on)); });
ZORVIK_GALLERY_STATE("settings-mcp-unreadable", QSize(432, 720),
                     [] { return page(live(SettingsSection::agent), mcpPage(MCPState::unreadable)); });
ZORVIK_GALLERY_STATE("settings-mcp-preview", QSize(432, 680), [] {
    SettingsPageState state = live(SettingsSection::agent);
    state.isPreview = true;
    return page(state, mcpPage(MCPState::preview));
});
ZORVIK_GALLERY_STATE("settings-mcp-no-helper", QSize(432, 680),
                     [] { return page(live(SettingsSection::agent), mcpPage(MCPState::noHelper)); });
ZORVIK_GALLERY_STATE("settings-mcp-no-location", QSize(432, 680), [] {
    SettingsPageState state = live(SettingsSection::agent);
    state.databasePath.reset();
    return page(state, mcpPage(MCPState::noLocation));
});

ZORVIK_GALLERY_STATE("settings-diagnostics-busy", QSize(432, 260), [] {
    SettingsPageState state = live(SettingsSection::diagnostics);
    state.diagnosticsBusy = true;
    return page(state);
});

ZORVIK_GALLERY_STATE("settings-diagnostics-notice", QSize(432, 260), [] {
    SettingsPageState state = live(SettingsSection::diagnostics);
    state.diagnosticsNotice = L10n::tr("Couldn't export diagnostics. Choose another location and try again.");
    state.diagnosticsFailed = true;
    return page(state);
});

ZORVIK_GALLERY_STATE("settings-diagnostics-exported", QSize(432, 260), [] {
    SettingsPageState state = live(SettingsSection::diagnostics);
    state.diagnosticsNotice = L10n::tr("Diagnostics exported.");
    return page(state);
});
