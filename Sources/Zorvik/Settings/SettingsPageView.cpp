#include "SettingsPageView.h"

#include "AppshotShortcutRecorder.h"
#include "SettingsLanguagePicker.h"
#include "SettingsNavigationRow.h"
#include "SettingsPathView.h"
#include "SettingsRow.h"
#include "SettingsSummaryIntervalPicker.h"
#include "SettingsSwitch.h"
#include "SettingsTodoIntervalPicker.h"

#include "CardView.h"
#include "ContentActionButton.h"
#include "ElidedLabel.h"
#include "SharedViews.h"
#include "SymbolView.h"
#include "Theme.h"
#include "Settings/SettingsWrappingLabel.h"

#include "L10n.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// The rounded card of a group.
class GroupCard final : public QWidget {
public:
    GroupCard()
    {
        setObjectName(QStringLiteral("settings-group-card"));
        setAttribute(Qt::WA_StyledBackground, false);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::border(), 0.5));
        painter.setBrush(Theme::card());
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 13, 13);
    }
};

// A hairline between two rows, starting under the row text.
class RowSeparator final : public QWidget {
public:
    static constexpr int leadingInset = 46;
    static constexpr int trailingInset = 10;

    RowSeparator()
    {
        setObjectName(QStringLiteral("settings-separator"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(Theme::border(), 0.5));
        painter.drawLine(QPointF(leadingInset, 0.5), QPointF(width() - trailingInset, 0.5));
    }
};

QWidget* permissionButtons(bool allowed, bool enabled, const QString& allowLabel, const QString& checkLabel,
                           const std::function<void()>& allow, const std::function<void()>& check)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!allowed) {
        QWidget* allowButton = SettingsPageView::compactButton(L10n::tr("Allow"), enabled, allow);
        allowButton->setAccessibleName(allowLabel);
        allowButton->setObjectName(QStringLiteral("allow-accessibility"));
        QWidget* checkButton = SettingsPageView::compactButton(L10n::tr("Check"), enabled, check);
        checkButton->setAccessibleName(checkLabel);
        checkButton->setObjectName(QStringLiteral("check-permissions"));
        layout->addWidget(allowButton, 0, Qt::AlignVCenter);
        layout->addWidget(checkButton, 0, Qt::AlignVCenter);
    }
    return holder;
}

} // namespace

SettingsPageView::SettingsPageView(SettingsPageState state, SettingsPageActions actions, QWidget* mcpView,
                                   QWidget* parent)
    : QWidget(parent), m_state(std::move(state)), m_actions(std::move(actions)), m_mcpView(mcpView)
{
    setObjectName(QStringLiteral("settings-page"));
    m_content = new QVBoxLayout(this);
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(12);
    switch (m_state.section) {
    case SettingsSection::main: makeMainPage(); break;
    case SettingsSection::capture: makeCapturePage(); break;
    case SettingsSection::agent: makeAgentPage(); break;
    case SettingsSection::diagnostics: makeDiagnosticsPage(); break;
    }
    if (m_mcpView && m_mcpView->parent() != this)
        m_mcpView->hide();
}

SettingsPageView::~SettingsPageView()
{
    // A newer page may have taken the view already: only this page's own is given back.
    if (m_mcpView && m_mcpView->parent() == this) {
        m_mcpView->hide();
        m_mcpView->setParent(nullptr);
    }
}

void SettingsPageView::add(QWidget* block)
{
    m_content->addWidget(block);
}

QWidget* SettingsPageView::compactButton(const QString& title, bool enabled, std::function<void()> handler)
{
    auto* button = new ContentActionButton(title, std::move(handler));
    button->setFont(Theme::font(12));
    button->setEnabled(enabled);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

QWidget* SettingsPageView::switchRow(const QString& title, const QString& icon, const QColor& tint,
                                     const std::optional<QString>& subtitle, bool on, bool enabled,
                                     std::function<void(bool)> handler, const QString& identifier)
{
    auto* control = new SettingsSwitch(on, enabled, std::move(handler));
    control->setAccessibleName(title);
    if (!identifier.isEmpty())
        control->setObjectName(identifier);
    return new SettingsRow(title, icon, tint, subtitle, control, Theme::secondary());
}

QWidget* SettingsPageView::group(const std::optional<QString>& title, const QList<QWidget*>& rows)
{
    auto* group = new QWidget;
    group->setObjectName(QStringLiteral("settings-group"));
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (title) {
        auto* header = new QWidget;
        auto* line = new QHBoxLayout(header);
        line->setContentsMargins(10, 0, 10, 0);
        line->setSpacing(8);
        ElidedLabel* heading = label(*title, 12, QFont::DemiBold, Theme::secondary());
        heading->setObjectName(QStringLiteral("settings-group-title"));
        line->addWidget(heading);
        line->addStretch(1);
        layout->addWidget(header);
    }
    auto* card = new GroupCard;
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(0, 2, 0, 2);
    stack->setSpacing(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0)
            stack->addWidget(new RowSeparator);
        stack->addWidget(rows.at(i));
    }
    layout->addWidget(card);
    return group;
}

QWidget* SettingsPageView::note(const QString& text, const QString& icon, const QColor& color)
{
    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("settings-note"));
    auto* layout = new QHBoxLayout(note);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(symbol(icon, 12, color), 0, Qt::AlignTop);
    QLabel* field = new SettingsWrappingLabel(text, color, false);
    field->setObjectName(QStringLiteral("settings-note-text"));
    layout->addWidget(field, 1);
    return note;
}

QWidget* SettingsPageView::guidance(const QList<QWidget*>& views)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (QWidget* view : views)
        layout->addWidget(view);
    return new CardView(content, 12);
}

// MARK: main section

void SettingsPageView::makeMainPage()
{
    const SettingsPageActions& actions = m_actions;

    QString recordingSubtitle;
    QColor recordingColor = Theme::secondary();
    if (m_state.isPreview) {
        recordingSubtitle = L10n::tr("Preview · Nothing is recorded");
    } else {
        recordingSubtitle = m_state.errorMessage.value_or(m_state.statusTitle);
        if (m_state.errorMessage || (m_state.recordingEnabled && m_state.recordingPaused))
            recordingColor = Theme::amber();
    }
    auto* recordingSwitch = new SettingsSwitch(m_state.recordingEnabled && !m_state.recordingPaused, ready(),
                                               [actions](bool on) { raiseAction(actions.setRecordingEnabled, on); });
    recordingSwitch->setAccessibleName(L10n::tr("Recording"));
    recordingSwitch->setObjectName(QStringLiteral("recording-enabled"));
    auto* recording = new SettingsRow(L10n::tr("Recording"), QStringLiteral("record.circle"), Theme::mint(),
                                      recordingSubtitle, recordingSwitch, recordingColor);
    recording->setObjectName(QStringLiteral("settings-recording"));

    auto* accessibility = new SettingsRow(
        L10n::tr("Accessibility"), QStringLiteral("hand.raised"), Theme::mint(),
        m_state.accessibilityAllowed ? L10n::tr("Allowed") : L10n::tr("Not allowed"),
        permissionButtons(m_state.accessibilityAllowed, notPreview(), L10n::tr("Allow Accessibility"),
                          L10n::tr("Check permissions"), [actions] { raiseAction(actions.requestAccessibility); },
                          [actions] { raiseAction(actions.checkPermissions); }),
        m_state.accessibilityAllowed ? Theme::mint() : Theme::amber());
    accessibility->setObjectName(QStringLiteral("settings-accessibility"));

    auto* scope = new SettingsNavigationRow(L10n::tr("Recording scope"), QStringLiteral("slider.horizontal.3"),
                                            Theme::mint(), std::nullopt, true,
                                            [actions] { raiseAction(actions.showSection, SettingsSection::capture); });
    scope->setObjectName(QStringLiteral("settings-capture"));
    add(group(L10n::tr("Recording & privacy"), { recording, accessibility, openAtLoginRow(), scope }));

    add(group(std::nullopt, appshotRows()));

    auto* interval = new SettingsSummaryIntervalPicker(
        m_state.summaryIntervalMinutes, [actions](int minutes) { raiseAction(actions.setSummaryInterval, minutes); });
    interval->setEnabled(notPreview());
    auto* summaryRow = new SettingsRow(L10n::tr("Summarize every"), QStringLiteral("rectangle.3.group"), Theme::blue(),
                                       std::nullopt, interval, Theme::secondary());
    QWidget* aiAccessory = nullptr;
    if (m_state.canUseAISummaries) {
        auto* automatic = new SettingsSwitch(m_state.automaticAISummariesEnabled, notPreview(),
                                             [actions](bool on) { raiseAction(actions.setAutomaticAISummaries, on); });
        automatic->setAccessibleName(L10n::tr("Use AI for summaries"));
        automatic->setObjectName(QStringLiteral("automatic-ai-summaries"));
        aiAccessory = automatic;
    } else {
        aiAccessory = compactButton(L10n::tr("Settings"), notPreview(), [actions] { raiseAction(actions.openAI); });
        aiAccessory->setAccessibleName(L10n::tr("Set up AI summaries"));
        aiAccessory->setObjectName(QStringLiteral("set-up-ai-summaries"));
    }
    auto* aiRow = new SettingsRow(L10n::tr("Use AI for summaries"), QStringLiteral("sparkles"), Theme::blue(),
                                  m_state.canUseAISummaries ? L10n::tr("Automatically generated after each period")
                                                            : L10n::tr("Save your model and API key first"),
                                  aiAccessory, Theme::secondary());
    add(group(L10n::tr("Timeline summaries"), { summaryRow, aiRow }));

    auto* todo = new SettingsTodoIntervalPicker(m_state.todoIntervalHours,
                                                [actions](int hours) { raiseAction(actions.setTodoInterval, hours); });
    todo->setEnabled(notPreview());
    add(group(L10n::tr("To-dos"), { new SettingsRow(L10n::tr("Update every"), QStringLiteral("checklist"), Theme::amber(),
                                                    L10n::tr("To-dos stay until completion is confirmed"), todo,
                                                    Theme::secondary()) }));

    auto* aiSettings = new SettingsNavigationRow(L10n::tr("AI settings…"), QStringLiteral("sparkles"), Theme::amber(),
                                                 std::nullopt, notPreview(), [actions] { raiseAction(actions.openAI); });
    aiSettings->setObjectName(QStringLiteral("settings-ai"));
    auto* agent = new SettingsNavigationRow(L10n::tr("Connect your agent"), QStringLiteral("terminal"), Theme::amber(),
                                            std::nullopt, true,
                                            [actions] { raiseAction(actions.showSection, SettingsSection::agent); });
    agent->setObjectName(QStringLiteral("settings-agent"));
    QWidget* masking = switchRow(L10n::tr("Hide personal data"), QStringLiteral("eye.slash"), Theme::amber(),
                                 L10n::tr("Emails, phone, ID and card numbers"), m_state.maskPersonalData, notPreview(),
                                 [actions](bool on) { raiseAction(actions.setMaskPersonalData, on); },
                                 QStringLiteral("mask-personal-data"));
    add(group(L10n::tr("AI & connections"), { aiSettings, agent, masking }));

    auto* language = new SettingsLanguagePicker(
        m_state.language, [actions](LanguagePreference choice) { raiseAction(actions.setLanguage, choice); });
    auto* languageRow = new SettingsRow(L10n::tr("Language"), QStringLiteral("globe"), Theme::blue(),
                                        L10n::tr("Takes effect after restart"), language, Theme::secondary());
    QWidget* clear = compactButton(L10n::tr("Clear…"), ready(), [actions] { raiseAction(actions.clearHistory); });
    clear->setAccessibleName(L10n::tr("Clear local history…"));
    clear->setObjectName(QStringLiteral("clear-history"));
    auto* history = new SettingsRow(L10n::tr("Local history"), QStringLiteral("clock.arrow.circlepath"), Theme::blue(),
                                    L10n::tr("Kept on this computer until you clear it"), clear, Theme::secondary());
    auto* welcome = new SettingsNavigationRow(L10n::tr("Welcome tour"), QStringLiteral("sparkles"), Theme::amber(),
                                              std::nullopt, true, [actions] { raiseAction(actions.showWelcome); });
    welcome->setObjectName(QStringLiteral("settings-welcome"));
    auto* diagnostics = new SettingsNavigationRow(
        L10n::tr("Diagnostics"), QStringLiteral("stethoscope"), Theme::blue(), std::nullopt, true,
        [actions] { raiseAction(actions.showSection, SettingsSection::diagnostics); });
    diagnostics->setObjectName(QStringLiteral("settings-diagnostics"));
    add(group(L10n::tr("General"), { languageRow, history, welcome, diagnostics }));

    auto* footer = new QWidget;
    footer->setObjectName(QStringLiteral("settings-footer"));
    auto* line = new QHBoxLayout(footer);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    if (m_state.isPreview) {
        auto* reset = new ContentActionButton(L10n::tr("Reset sample plans"), [actions] { raiseAction(actions.resetPlans); });
        reset->setObjectName(QStringLiteral("reset-sample-plans"));
        reset->setFont(Theme::font(12));
        reset->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        line->addWidget(reset);
    }
    line->addStretch(1);
    auto* quit = new ContentActionButton(L10n::tr("Quit Zorvik"), [actions] { raiseAction(actions.quit); });
    quit->setObjectName(QStringLiteral("quit-zorvik"));
    quit->setSymbol(QStringLiteral("power"), 10);
    quit->setTint(Theme::secondary());
    quit->setFont(Theme::font(12));
    quit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    line->addWidget(quit);
    add(footer);
}

QWidget* SettingsPageView::openAtLoginRow()
{
    const SettingsPageActions& actions = m_actions;
    QWidget* row = switchRow(L10n::tr("Open at login"), QStringLiteral("power"), Theme::mint(), std::nullopt,
                             m_state.opensAtLogin, notPreview(),
                             [actions](bool on) { raiseAction(actions.setOpensAtLogin, on); },
                             QStringLiteral("open-at-login"));
    return row;
}

QList<QWidget*> SettingsPageView::appshotRows()
{
    const SettingsPageActions& actions = m_actions;
    QWidget* appshots = switchRow(L10n::tr("Appshots"), QStringLiteral("camera.viewfinder"), Theme::amber(),
                                  std::nullopt, m_state.appshotsEnabled, notPreview(),
                                  [actions](bool on) { raiseAction(actions.setAppshotsEnabled, on); },
                                  QStringLiteral("appshots-enabled"));
    // No screen-recording row: X11 lets every client read the screen.
    return { appshots, shortcutRow() };
}

QWidget* SettingsPageView::shortcutRow()
{
    const SettingsPageActions& actions = m_actions;
    QString title;
    QString spoken;
    if (m_state.recordingAppshotShortcut) {
        title = L10n::tr("Press keys…");
        spoken = L10n::tr("Recording a new appshot shortcut");
    } else {
        const QStringList caps = m_state.appshotShortcut.keycaps();
        title = caps.join(m_state.appshotShortcut.isModifierPair() ? QStringLiteral(" ") : QStringLiteral("+"));
        spoken = L10n::format("Appshot shortcut: %@", m_state.appshotShortcut.spokenText());
    }
    QWidget* button = compactButton(title, notPreview() && m_state.appshotsEnabled,
                                    [actions] { raiseAction(actions.recordAppshotShortcut); });
    button->setAccessibleName(spoken);
    button->setObjectName(AppshotShortcutRecorder::controlIdentifier);

    std::optional<QString> subtitle;
    QColor color = Theme::secondary();
    if (m_state.appshotShortcutProblem) {
        subtitle = m_state.appshotShortcutProblem;
        color = Theme::amber();
    } else if (m_state.recordingAppshotShortcut) {
        subtitle = L10n::tr("Both keys of one modifier, or a key with Ctrl or Super. Esc cancels.");
    }
    auto* row = new SettingsRow(L10n::tr("Shortcut"), QStringLiteral("keyboard"), Theme::amber(), subtitle, button, color);
    row->setObjectName(QStringLiteral("settings-appshot-shortcut"));
    return row;
}

// MARK: capture section

void SettingsPageView::makeCapturePage()
{
    const SettingsPageActions& actions = m_actions;
    add(group(L10n::tr("Data sources"),
              { switchRow(L10n::tr("Save window titles"), QStringLiteral("macwindow"), Theme::mint(), std::nullopt,
                          m_state.captureWindowTitles, ready(),
                          [actions](bool on) { raiseAction(actions.setCaptureWindowTitles, on); },
                          QStringLiteral("capture-window-titles")),
                switchRow(L10n::tr("Include browser apps"), QStringLiteral("globe"), Theme::mint(), std::nullopt,
                          m_state.includeBrowsers, ready(),
                          [actions](bool on) { raiseAction(actions.setIncludeBrowsers, on); },
                          QStringLiteral("include-browsers")),
                switchRow(L10n::tr("Read app content"), QStringLiteral("text.viewfinder"), Theme::mint(), std::nullopt,
                          m_state.captureAppContent, ready(),
                          [actions](bool on) { raiseAction(actions.setCaptureAppContent, on); },
                          QStringLiteral("capture-app-content")) }));

    auto* excluded = new SettingsNavigationRow(L10n::tr("Excluded apps"), QStringLiteral("eye.slash"), Theme::mint(),
                                               L10n::format("%d excluded", m_state.excludedAppCount), ready(),
                                               [actions] { raiseAction(actions.chooseExcludedApps); });
    excluded->setObjectName(QStringLiteral("settings-excluded-apps"));
    add(group(L10n::tr("Recording & privacy"), { excluded }));

    add(guidance({ note(L10n::tr("Private windows cannot always be identified. Exclude browsers you want to keep private."),
                        QStringLiteral("eye.slash"), Theme::secondary()),
                   note(L10n::tr("App text stays local. AI settings separately control whether it is shared with a model."),
                        QStringLiteral("lock.shield"), Theme::secondary()) }));
}

// MARK: agent section

void SettingsPageView::makeAgentPage()
{
    const SettingsPageActions& actions = m_actions;
    QWidget* copy = compactButton(L10n::tr("Copy prompt"), notPreview() && m_state.databasePath.has_value(),
                                  [actions] { raiseAction(actions.copyHistoryPrompt); });
    copy->setObjectName(QStringLiteral("copy-history-prompt"));
    auto* prompt = new SettingsRow(L10n::tr("History prompt"), QStringLiteral("doc.on.clipboard"), Theme::amber(),
                                   L10n::tr("For Codex or Claude Code"), copy, Theme::secondary());
    // "MCP" is the protocol's name, the same in every language.
    auto* mcp = new SettingsNavigationRow(QStringLiteral("MCP"), QStringLiteral("point.3.connected.trianglepath.dotted"),
                                          Theme::amber(), L10n::tr("Let your agent set it up"), true,
                                          [actions] { raiseAction(actions.openMCP); },
                                          m_mcpView ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    mcp->setObjectName(QStringLiteral("settings-mcp"));
    add(group(std::nullopt, { prompt, mcp }));

    if (m_mcpView)
        add(m_mcpView);

    if (m_state.promptCopyNotice) {
        QWidget* notice = note(*m_state.promptCopyNotice,
                               m_state.promptCopyFailed ? QStringLiteral("exclamationmark.circle")
                                                        : QStringLiteral("checkmark.circle"),
                               m_state.promptCopyFailed ? Theme::amber() : Theme::mint());
        notice->setObjectName(QStringLiteral("prompt-copy-notice"));
        add(notice);
    }
    add(note(L10n::tr("Paste a prompt into your agent to query history or set up MCP."), QStringLiteral("info.circle"),
             Theme::secondary()));

    if (m_state.databasePath) {
        auto* block = new QWidget;
        auto* stack = new QVBoxLayout(block);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        auto* disclosure = new ContentActionButton(QString(), [actions] { raiseAction(actions.toggleDatabasePath); });
        disclosure->setDrawsSurface(false);
        disclosure->setSymbol(m_state.showsDatabasePath ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                              10);
        disclosure->setTint(Theme::secondary());
        disclosure->setCheckable(true);
        {
            // The state shown, not a request to toggle it.
            const QSignalBlocker quiet(disclosure);
            disclosure->setChecked(m_state.showsDatabasePath);
        }
        disclosure->setAccessibleName(L10n::tr("Database path"));
        disclosure->setObjectName(QStringLiteral("settings-database-path"));
        line->addWidget(disclosure);
        line->addWidget(label(L10n::tr("Database path"), 12, QFont::Normal, Theme::secondary()));
        line->addStretch(1);
        stack->addLayout(line);
        if (m_state.showsDatabasePath) {
            auto* path = new SettingsPathView(*m_state.databasePath, Theme::secondary());
            path->setObjectName(QStringLiteral("database-path"));
            stack->addWidget(path);
        }
        add(block);
    }
}

// MARK: diagnostics section

void SettingsPageView::makeDiagnosticsPage()
{
    const SettingsPageActions& actions = m_actions;
    QWidget* open = compactButton(L10n::tr("Open folder"), true, [actions] { raiseAction(actions.openLogs); });
    open->setObjectName(QStringLiteral("open-diagnostic-logs"));
    auto* logs = new SettingsRow(L10n::tr("Local logs"), QStringLiteral("doc.text"), Theme::blue(),
                                 L10n::tr("Up to 7 days · 4 MB maximum"), open, Theme::secondary());
    QWidget* exportButton = compactButton(m_state.diagnosticsBusy ? L10n::tr("Exporting…") : L10n::tr("Export…"),
                                          !m_state.diagnosticsBusy, [actions] { raiseAction(actions.exportDiagnostics); });
    exportButton->setObjectName(QStringLiteral("export-diagnostics"));
    auto* exportRow = new SettingsRow(L10n::tr("Export diagnostics"), QStringLiteral("square.and.arrow.up"),
                                      Theme::blue(), std::nullopt, exportButton, Theme::secondary());
    add(group(std::nullopt, { logs, exportRow }));
    add(label(L10n::tr("No keys, chat messages, or activity content."), 12, QFont::Normal, Theme::secondary()));
    if (m_state.diagnosticsNotice) {
        QLabel* notice = new SettingsWrappingLabel(*m_state.diagnosticsNotice,
                                                   m_state.diagnosticsFailed ? Theme::amber() : Theme::mint(), false);
        notice->setObjectName(QStringLiteral("diagnostics-notice"));
        add(notice);
    }
}

} // namespace zorvik
