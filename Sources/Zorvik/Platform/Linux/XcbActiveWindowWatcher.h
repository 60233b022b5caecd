#pragma once

#include "Platform/ActiveWindowWatcher.h"

#include <QByteArray>
#include <QHash>

#include <optional>

struct xcb_connection_t;
class QSocketNotifier;

namespace zorvik {

/// The active window over its own X connection: PropertyNotify of
/// _NET_ACTIVE_WINDOW on the root window and of the title properties on the
/// active window, read as the X server delivers them (no timer, no polling).
class XcbActiveWindowWatcher final : public ActiveWindowWatcher {
    Q_OBJECT
public:
    /// Connects to `display` (the DISPLAY variable when empty).
    explicit XcbActiveWindowWatcher(const QByteArray& display = QByteArray(), QObject* parent = nullptr);
    ~XcbActiveWindowWatcher() override;

    bool isAvailable() const override { return m_connection != nullptr; }
    /// The cached description of the active window (no round trip); its
    /// geometry is that of the moment it became active.
    std::optional<WindowInfo> activeWindow() const override { return m_active; }
    /// Just before the active window's last read from the server.
    std::chrono::steady_clock::time_point activeWindowReadAt() const override { return m_activeReadAt; }
    /// Read fresh from the X server, front to back.
    QList<WindowInfo> windows() const override;

    /// How often the watcher woke up to read events (for measuring its idle cost).
    quint64 wakeups() const { return m_wakeups; }

    /// Longest title read, in bytes: enough for every limit applied to titles,
    /// and a bound on what a hostile window can make us copy.
    static constexpr quint32 maximumTitleBytes = 65536;

    /// Decodes a title property: UTF-8 (when valid, else nothing) or Latin-1
    /// for STRING; a cut-off UTF-8 tail is dropped when `cut` says the
    /// property was longer. Exposed for tests.
    static std::optional<QString> decodeTitle(const QByteArray& bytes, bool isUTF8, bool cut);
    /// Decodes a COMPOUND_TEXT title where it stays within what needs no
    /// font tables: ASCII, the Latin-1 right half and UTF-8 segments; nothing
    /// for any other character set. Exposed for tests.
    static std::optional<QString> decodeCompoundText(const QByteArray& bytes, bool cut);

private:
    enum Atom {
        netActiveWindow,
        netWmPid,
        netWmName,
        utf8String,
        compoundText,
        netClientListStacking,
        netWmWindowType,
        typeNormal,
        typeDialog,
        typeUtility,
        typeDock,
        typeDesktop,
        typeSplash,
        typeMenu,
        typeDropdownMenu,
        typePopupMenu,
        typeNotification,
        atomCount
    };

    void processEvents();
    void readActiveWindow(bool announce);
    void watchTitle(quint32 window);
    std::optional<QString> readTitle(quint32 window) const;
    std::optional<QString> readTitleProperty(quint32 window, quint32 property) const;
    WindowInfo readWindow(quint32 window, bool withGeometry) const;
    std::optional<QByteArray> readProperty(quint32 window, quint32 property, quint32 type, quint32 maxBytes,
                                           quint32* actualType = nullptr, bool* cut = nullptr) const;

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    quint32 m_atoms[atomCount] = {};
    QSocketNotifier* m_notifier = nullptr;
    quint32 m_watchedWindow = 0;
    std::optional<WindowInfo> m_active;
    std::chrono::steady_clock::time_point m_activeReadAt = std::chrono::steady_clock::now();
    quint64 m_wakeups = 0;
};

} // namespace zorvik
