#include "MCPSettingsViewController.h"

#include "Recording/ActivityService.h"

#include "CardView.h"
#include "ContentActionButton.h"
#include "Theme.h"
#include "Settings/SettingsPathView.h"
#include "Settings/SettingsWrappingLabel.h"

#include "FileError.h"
#include "JsonDecodeError.h"
#include "L10n.h"
#include "MCPClientConfiguration.h"
#include "Prompts/MCPPrompts.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstring>

namespace zorvik {

namespace {

MCPAccess accessOff()
{
    MCPAccess access;
    access.revision = QUuid::createUuid();
    return access;
}

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const JsonDecodeError&) {
        // Which key failed to decode says nothing to a user.
        return L10n::tr("The file is damaged.");
    } catch (const FileError& file) {
        // The system's own error texts are English whatever the interface
        // language: the page says it in its own words, with the number.
        return L10n::format("The file couldn't be accessed (error %lld).", qint64(file.code()));
    } catch (...) {
        return L10n::tr("Unknown error");
    }
}

QWidget* buttonRow(const QList<QWidget*>& controls)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* control : controls)
        layout->addWidget(control, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

QWidget* card(const QList<QWidget*>& views)
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* view : views)
        layout->addWidget(view);
    return new CardView(content, 12);
}

QCheckBox* checkbox(const QString& title, bool on, bool enabled, const QString& identifier)
{
    auto* box = new QCheckBox(title);
    box->setFont(Theme::font(12));
    box->setChecked(on);
    box->setEnabled(enabled);
    box->setObjectName(identifier);
    // The text's colour when enabled; a disabled box shows it dimmed.
    QPalette palette = box->palette();
    Theme::setColor(palette, QPalette::WindowText, Theme::text());
    box->setPalette(palette);
    return box;
}

} // namespace

MCPSettingsViewController::MCPSettingsViewController(bool isPreview, const std::optional<QUrl>& databaseURL,
                                                     QClipboard* clipboard, std::optional<QUrl> helperURL,
                                                     AppEnvironment environment, QWidget* parent)
    : QWidget(parent), m_isPreview(isPreview), m_environment(environment), m_clipboard(clipboard),
      m_helperURL(helperURL.value_or(MCPClientConfiguration::installedHelperURL())), m_access(accessOff())
{
    setObjectName(QStringLiteral("mcp-inline-settings"));
    if (!isPreview && databaseURL && databaseURL->isLocalFile())
        m_store.emplace(QFileInfo(databaseURL->toLocalFile()).absolutePath());
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(12);
    QPointer<MCPSettingsViewController> self(this);
    m_activationObserver =
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [self](Qt::ApplicationState state) {
            if (self && state == Qt::ApplicationActive && self->isVisible())
                self->reload();
        });
    reload();
}

MCPSettingsViewController::MCPSettingsViewController(ActivityService& activity, QClipboard* clipboard,
                                                     std::optional<QUrl> helperURL, QWidget* parent)
    : MCPSettingsViewController(activity.isPreview(), activity.databaseURL(), clipboard, std::move(helperURL),
                                AppEnvironment::current(), parent)
{
}

MCPSettingsViewController::~MCPSettingsViewController()
{
    disconnect(m_activationObserver);
}

bool MCPSettingsViewController::isHelperAvailable() const
{
    const QFileInfo helper(m_helperURL.toLocalFile());
    return helper.isFile() && helper.isExecutable();
}

void MCPSettingsViewController::reload()
{
    if (!m_store) {
        m_access = accessOff();
        m_loadError.reset();
    } else {
        try {
            m_access = m_store->load();
            m_loadError.reset();
        } catch (...) {
            m_access = accessOff();
            m_loadError = L10n::format(
                "Couldn't read MCP permission. Access is unavailable until the file is repaired or reset. %@",
                describe(std::current_exception()));
        }
    }
    render();
}

void MCPSettingsViewController::render()
{
    while (QLayoutItem* item = m_body->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // A button of the old page may be running its own click handler.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
    QPointer<MCPSettingsViewController> self(this);
    const bool helper = isHelperAvailable();
    const bool canCopy = helper && !m_isPreview;

    // Setup card.
    auto* copyPrompt = new ContentActionButton(L10n::tr("Copy setup prompt"), [self] {
        if (self)
            self->copyConfiguration(Client::prompt);
    });
    copyPrompt->setObjectName(QStringLiteral("copy-mcp-prompt"));
    copyPrompt->setEnabled(canCopy);
    QList<QWidget*> setup { new SettingsWrappingLabel(L10n::tr("Paste into your agent and let it configure the connection."),
                                                      Theme::secondary()),
                            buttonRow({ copyPrompt }) };
    if (!helper) {
        setup.append(new SettingsWrappingLabel(L10n::tr("Zorvik MCP helper is missing or cannot be executed. Build or reinstall this app before connecting a client."),
                                               Theme::amber()));
        setup.last()->setObjectName(QStringLiteral("mcp-helper-missing"));
    }
    if (m_isPreview) {
        setup.append(new SettingsWrappingLabel(L10n::tr("Design preview: MCP permissions cannot be changed here. Open Zorvik in recording mode to configure access."),
                                               Theme::amber()));
    } else if (!m_store) {
        setup.append(new SettingsWrappingLabel(L10n::tr("The local history location is unavailable. MCP permissions cannot be changed."),
                                               Theme::amber()));
    }
    m_body->addWidget(card(setup));

    // Access card.
    const bool switchable = m_store.has_value() && !m_loadError;
    // The boxes act on every change of their state, whatever made it: a click,
    // a key, or assistive technology's toggle action, which flips a box
    // without a click. Their first state is set before they are connected.
    QCheckBox* enabled = checkbox(L10n::tr("Enable MCP access"), m_access.enabled, switchable,
                                  QStringLiteral("mcp-access-enabled"));
    connect(enabled, &QCheckBox::toggled, this, [self](bool on) {
        if (self)
            self->toggleEnabled(on);
    });
    QCheckBox* content = checkbox(L10n::tr("Share captured app text"), m_access.includeAppContent,
                                  switchable && m_access.enabled, QStringLiteral("mcp-share-app-text"));
    connect(content, &QCheckBox::toggled, this, [self](bool on) {
        if (self)
            self->toggleContent(on);
    });
    m_body->addWidget(card({ enabled, content,
                             new SettingsWrappingLabel(L10n::tr("Read-only history access. Your agent may send results to its model provider."),
                                                       Theme::secondary()) }));

    if (m_loadError) {
        QLabel* error = new SettingsWrappingLabel(*m_loadError, Theme::amber());
        error->setObjectName(QStringLiteral("mcp-load-error"));
        m_body->addWidget(error);
        auto* retry = new ContentActionButton(L10n::tr("Retry"), [self] {
            if (self)
                self->reload();
        });
        retry->setObjectName(QStringLiteral("mcp-retry"));
        auto* reset = new ContentActionButton(L10n::tr("Reset MCP access to off"), [self] {
            if (self)
                self->save(false, false);
        });
        reset->setObjectName(QStringLiteral("mcp-reset"));
        m_body->addWidget(buttonRow({ retry, reset }));
    }

    auto* disclosure = new ContentActionButton(L10n::tr("Manual configuration"), [self] {
        if (!self)
            return;
        self->m_showsManualConfiguration = !self->m_showsManualConfiguration;
        self->render();
    });
    disclosure->setDrawsSurface(false);
    disclosure->setSymbol(m_showsManualConfiguration ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                          10);
    disclosure->setAccessibleName(L10n::tr("Manual configuration"));
    disclosure->setObjectName(QStringLiteral("mcp-manual-configuration"));
    m_body->addWidget(buttonRow({ disclosure }));

    if (m_showsManualConfiguration) {
        auto* path = new SettingsPathView(MCPClientConfiguration(m_helperURL, m_environment).helperPath(), Theme::secondary());
        path->setObjectName(QStringLiteral("mcp-helper-path"));
        auto* json = new ContentActionButton(L10n::tr("Copy Claude / Cursor JSON"), [self] {
            if (self)
                self->copyConfiguration(Client::json);
        });
        json->setObjectName(QStringLiteral("copy-mcp-json"));
        json->setEnabled(canCopy);
        auto* toml = new ContentActionButton(L10n::tr("Copy Codex TOML"), [self] {
            if (self)
                self->copyConfiguration(Client::toml);
        });
        toml->setObjectName(QStringLiteral("copy-mcp-toml"));
        toml->setEnabled(canCopy);
        QWidget* manual = card({ path, buttonRow({ json }), buttonRow({ toml }) });
        manual->setObjectName(QStringLiteral("mcp-manual-card"));
        m_body->addWidget(manual);
    }

    if (m_notice) {
        QLabel* notice = new SettingsWrappingLabel(*m_notice, m_noticeIsError ? Theme::amber() : Theme::mint());
        notice->setObjectName(QStringLiteral("mcp-notice"));
        m_body->addWidget(notice);
    }
}

void MCPSettingsViewController::toggleEnabled(bool on)
{
    save(on, m_access.includeAppContent);
}

void MCPSettingsViewController::toggleContent(bool on)
{
    // Read the file first: access switched off meanwhile (by hand, by another
    // copy of the app) must not be switched on again from a stale page.
    bool enabled = m_access.enabled;
    if (m_store && enabled) {
        try {
            enabled = m_store->load().enabled;
        } catch (...) {
            enabled = false;
        }
    }
    if (enabled)
        save(true, on);
    else
        reload();
}

void MCPSettingsViewController::save(bool enabled, bool includeAppContent)
{
    if (m_isPreview || !m_store)
        return;
    try {
        m_store->save(enabled, includeAppContent);
        m_notice = enabled ? L10n::tr("MCP permission saved.") : L10n::tr("MCP access is off.");
        m_noticeIsError = false;
    } catch (...) {
        m_notice = L10n::format("Couldn't save MCP permission: %@", describe(std::current_exception()));
        m_noticeIsError = true;
    }
    reload();
}

void MCPSettingsViewController::copyConfiguration(Client client)
{
    if (m_isPreview || !isHelperAvailable())
        return;
    const MCPClientConfiguration configuration(m_helperURL, m_environment);
    QString text;
    try {
        switch (client) {
        case Client::prompt:
            text = MCPPrompts::clientSetup(configuration.json(), configuration.toml(), L10n::language());
            break;
        case Client::json: text = configuration.json(); break;
        case Client::toml: text = configuration.toml(); break;
        }
    } catch (...) {
        m_notice = L10n::format("Couldn't create client configuration: %@", describe(std::current_exception()));
        m_noticeIsError = true;
        render();
        return;
    }
    bool accepted = false;
    if (m_clipboard) {
        m_clipboard->clear();
        m_clipboard->setText(text);
        accepted = m_clipboard->text() == text;
    }
    if (!accepted) {
        m_notice = L10n::tr("Couldn't copy configuration. Try the copy button again.");
        m_noticeIsError = true;
    } else {
        switch (client) {
        case Client::prompt:
            m_notice = L10n::tr("Setup prompt copied. Paste it into your agent to connect Zorvik.");
            break;
        case Client::json:
            m_notice = L10n::tr("JSON copied. Merge this server into Claude or Cursor's MCP settings, then restart the MCP connection.");
            break;
        case Client::toml:
            m_notice = L10n::tr("TOML copied. Merge this server table into ~/.codex/config.toml, then restart the MCP connection.");
            break;
        }
        m_noticeIsError = false;
    }
    render();
}

} // namespace zorvik
