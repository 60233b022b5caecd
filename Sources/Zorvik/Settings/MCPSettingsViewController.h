#pragma once

#include "AppEnvironment.h"
#include "MCPAccess.h"
#include "MCPAccessStore.h"

#include <QMetaObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class QClipboard;
class QVBoxLayout;

namespace zorvik {

class ActivityService;

/// The MCP part of the agent settings: a setup prompt to copy, the two switches
/// of the MCP access file (its only writer) and the manual client entries with
/// the path of the installed ZorvikMCP. Rebuilt on every change; re-reads the
/// file when asked, after each save and when the app becomes active while the
/// page is visible. Main thread only.
class MCPSettingsViewController final : public QWidget {
    Q_OBJECT
public:
    /// `databaseURL` absent (or a preview): no access store, the switches stay off.
    /// `helperURL` absent: the installed ZorvikMCP beside the running program.
    MCPSettingsViewController(bool isPreview, const std::optional<QUrl>& databaseURL, QClipboard* clipboard,
                              std::optional<QUrl> helperURL = std::nullopt,
                              AppEnvironment environment = AppEnvironment::current(), QWidget* parent = nullptr);
    MCPSettingsViewController(ActivityService& activity, QClipboard* clipboard,
                              std::optional<QUrl> helperURL = std::nullopt, QWidget* parent = nullptr);
    ~MCPSettingsViewController() override;

    /// Re-reads the access file and renders; the notice stays.
    void reload();

    const MCPAccess& access() const { return m_access; }
    const std::optional<QString>& loadError() const { return m_loadError; }
    const std::optional<QString>& notice() const { return m_notice; }
    bool noticeIsError() const { return m_noticeIsError; }
    const QUrl& helperURL() const { return m_helperURL; }
    bool hasStore() const { return m_store.has_value(); }
    /// The helper exists and the user may run it (asked afresh every time).
    bool isHelperAvailable() const;

private:
    enum class Client { prompt, json, toml };

    void render();
    void save(bool enabled, bool includeAppContent);
    void copyConfiguration(Client client);
    void toggleEnabled(bool on);
    void toggleContent(bool on);

    bool m_isPreview;
    std::optional<MCPAccessStore> m_store;
    AppEnvironment m_environment;
    QVBoxLayout* m_body = nullptr;
    QPointer<QClipboard> m_clipboard;
    QUrl m_helperURL;
    bool m_showsManualConfiguration = false;
    MCPAccess m_access;
    std::optional<QString> m_loadError;
    std::optional<QString> m_notice;
    bool m_noticeIsError = false;
    QMetaObject::Connection m_activationObserver;
};

} // namespace zorvik
