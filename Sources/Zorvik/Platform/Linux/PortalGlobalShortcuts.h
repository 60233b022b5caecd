#pragma once

#include "Platform/GlobalShortcuts.h"

#include <QDBusObjectPath>
#include <QHash>
#include <QObject>
#include <QVariantMap>

namespace zorvik {

/// Session-wide shortcuts in a Wayland session, where no client may grab
/// keys: the desktop portal's org.freedesktop.portal.GlobalShortcuts, where
/// the desktop offers it. The desktop binds the keys (and may let the user
/// confirm or change them in its own dialog); a press arrives as the portal's
/// Activated signal. Without the portal every grab is unavailable, which the
/// trigger shows as a shortcut that cannot be registered. Nothing watches the
/// modifier keys: Wayland gives no client the keys of other windows.
class PortalGlobalShortcuts final : public QObject, public GlobalShortcuts {
    Q_OBJECT
public:
    explicit PortalGlobalShortcuts(QObject* parent = nullptr);
    ~PortalGlobalShortcuts() override;

    bool isAvailable() const override { return m_offered; }
    GrabResult grab(std::uint32_t id, const KeyCombination& combination, std::function<void()> onPress) override;
    void ungrab(std::uint32_t id) override;
    int watchModifiers(std::function<void(std::uint64_t)>) override { return 0; }
    void stopWatchingModifiers(int) override {}
    QSet<CarbonHotKey> systemShortcuts() const override { return {}; }

    /// The portal's trigger text of `combination` ("CTRL+ALT+a"), in this
    /// app's key mapping (Ctrl for ⌘, Super for ⌃, Alt for ⌥); empty when the
    /// key has no name the portal understands.
    static QString trigger(const KeyCombination& combination);

private Q_SLOTS:
    void sessionCreated(uint response, const QVariantMap& results);
    void activated(const QDBusObjectPath& session, const QString& shortcut, qulonglong timestamp,
                   const QVariantMap& options);

private:
    struct Binding {
        KeyCombination combination;
        std::function<void()> onPress;
    };
    QString requestPath(const QString& token) const;
    void createSession();
    void bind();
    void closeSession();

    bool m_offered = false;
    QString m_sessionToken;
    QString m_session;
    bool m_creating = false;
    QHash<std::uint32_t, Binding> m_bindings;
};

} // namespace zorvik
