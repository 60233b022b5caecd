#pragma once

#include "Platform/GlobalShortcuts.h"

#include <QHash>
#include <QObject>

#include <optional>

struct xcb_connection_t;
struct _XCBKeySymbols;
class QSocketNotifier;

namespace zorvik {

/// Global shortcuts on X11 over a connection of its own: key combinations are
/// passive grabs on the root window (one per Num Lock / Caps Lock variant; a
/// grab refused with BadAccess belongs to another client), and the modifier
/// watch reads XInput 2 raw key events, which it selects only while someone
/// watches, and of which it keeps nothing but the state of the modifier keys.
/// A combination held down fires once: the server's key repeats are dropped.
/// Reading is driven by the connection's socket: nothing wakes while no key moves.
class X11GlobalShortcuts final : public QObject, public GlobalShortcuts {
public:
    /// Connects to `display` (the environment's DISPLAY when empty).
    explicit X11GlobalShortcuts(const QByteArray& display = {});
    ~X11GlobalShortcuts() override;

    bool isAvailable() const override { return m_connection != nullptr; }
    GrabResult grab(std::uint32_t id, const KeyCombination& combination, std::function<void()> onPress) override;
    void ungrab(std::uint32_t id) override;
    int watchModifiers(std::function<void(std::uint64_t flags)> onFlags) override;
    void stopWatchingModifiers(int token) override;
    QSet<CarbonHotKey> systemShortcuts() const override { return {}; }

    /// The character the X11 key types in the first group without modifiers.
    std::optional<QString> character(std::uint8_t x11KeyCode) const;

    /// The X11 modifier mask of a combination (Ctrl, Super, Alt, Shift).
    static std::uint16_t x11Modifiers(const KeyCombination& combination);

private:
    struct Grab {
        std::uint8_t keyCode;
        std::uint16_t modifiers;
        std::function<void()> onPress;
    };

    void readEvents();
    void handleKeyPress(std::uint8_t keyCode, std::uint16_t state, std::uint32_t time);
    void handleRawKey(std::uint32_t keyCode, bool pressed);
    void selectRawKeys(bool on);
    void seedModifierState();
    std::uint64_t modifierBits(std::uint32_t keyCode) const;
    void publishFlags();
    void ungrabVariants(std::uint8_t keyCode, std::uint16_t modifiers, int count);

    xcb_connection_t* m_connection = nullptr;
    _XCBKeySymbols* m_symbols = nullptr;
    std::uint32_t m_root = 0;
    std::uint8_t m_inputOpcode = 0;
    bool m_hasInput2 = false;
    QSocketNotifier* m_notifier = nullptr;
    QHash<std::uint32_t, Grab> m_grabs;
    QHash<int, std::function<void(std::uint64_t)>> m_watchers;
    int m_lastToken = 0;
    QHash<std::uint32_t, std::uint64_t> m_downModifierKeys;
    std::uint64_t m_flags = 0;
    /// The last release of a grabbed key: a press with its time stamp is a repeat.
    struct {
        std::uint8_t keyCode = 0;
        std::uint32_t time = 0;
    } m_lastRelease;
};

} // namespace zorvik
