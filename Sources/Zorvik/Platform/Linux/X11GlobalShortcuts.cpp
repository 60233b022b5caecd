#include "X11GlobalShortcuts.h"

#include "Platform/KeyboardLayout.h"
#include "Platform/Linux/DisplayServer.h"
#include "Platform/Linux/XcbScreen.h"
#include "Platform/Linux/PortalGlobalShortcuts.h"
#include "X11KeyCodes.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

#include <array>
#include <cstdlib>

namespace zorvik {

namespace {
constexpr std::uint8_t badAccess = 10;
// Num Lock (Mod2) and Caps Lock change the state of a key press, so every
// combination is grabbed with each of them.
constexpr std::array<std::uint16_t, 4> lockVariants {
    0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2
};
constexpr std::uint16_t shortcutModifierMask
    = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

// Keysyms of the modifier keys the watch follows.
constexpr std::uint32_t keysymShiftL = 0xffe1, keysymShiftR = 0xffe2, keysymControlL = 0xffe3,
                        keysymControlR = 0xffe4, keysymAltL = 0xffe9, keysymAltR = 0xffea,
                        keysymSuperL = 0xffeb, keysymSuperR = 0xffec, keysymLevel3Shift = 0xfe03;

std::optional<QString> keysymCharacter(std::uint32_t keysym)
{
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff))
        return QString(QChar(static_cast<char16_t>(keysym)));
    if (keysym >= 0x01000100 && keysym <= 0x0110ffff) {
        const char32_t codePoint = keysym - 0x01000000;
        return QString::fromUcs4(&codePoint, 1);
    }
    return std::nullopt;
}
} // namespace

X11GlobalShortcuts::X11GlobalShortcuts(const QByteArray& display)
{
    const QByteArray name = display.isEmpty() ? qgetenv("DISPLAY") : display;
    if (name.isEmpty())
        return;
    const std::optional<XcbScreen> screen = XcbScreen::connect(name);
    if (!screen)
        return;
    m_connection = screen->connection;
    m_root = screen->root;
    m_symbols = xcb_key_symbols_alloc(m_connection);

    const xcb_query_extension_reply_t* input = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (input && input->present) {
        m_inputOpcode = input->major_opcode;
        auto cookie = xcb_input_xi_query_version(m_connection, 2, 0);
        if (auto* reply = xcb_input_xi_query_version_reply(m_connection, cookie, nullptr)) {
            m_hasInput2 = reply->major_version >= 2;
            std::free(reply);
        }
    }

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11GlobalShortcuts::readEvents);
}

X11GlobalShortcuts::~X11GlobalShortcuts()
{
    if (!m_connection)
        return;
    for (const Grab& grab : std::as_const(m_grabs))
        ungrabVariants(grab.keyCode, grab.modifiers, static_cast<int>(lockVariants.size()));
    if (!m_watchers.isEmpty())
        selectRawKeys(false);
    xcb_flush(m_connection);
    if (m_symbols)
        xcb_key_symbols_free(m_symbols);
    xcb_disconnect(m_connection);
}

std::uint16_t X11GlobalShortcuts::x11Modifiers(const KeyCombination& combination)
{
    std::uint16_t mask = 0;
    for (ShortcutModifier modifier : combination.modifiers()) {
        switch (modifier) {
        case ShortcutModifier::command:
            mask |= XCB_MOD_MASK_CONTROL;
            break;
        case ShortcutModifier::control:
            mask |= XCB_MOD_MASK_4;
            break;
        case ShortcutModifier::option:
            mask |= XCB_MOD_MASK_1;
            break;
        case ShortcutModifier::shift:
            mask |= XCB_MOD_MASK_SHIFT;
            break;
        }
    }
    return mask;
}

GlobalShortcuts::GrabResult X11GlobalShortcuts::grab(std::uint32_t id, const KeyCombination& combination,
                                                     std::function<void()> onPress)
{
    if (!m_connection || m_grabs.contains(id))
        return GrabResult::unavailable;
    const auto keyCode = x11::keyCodeForStored(combination.keyCode());
    if (!keyCode)
        return GrabResult::unavailable;
    const std::uint16_t modifiers = x11Modifiers(combination);

    for (size_t index = 0; index < lockVariants.size(); ++index) {
        auto cookie = xcb_grab_key_checked(m_connection, 1, m_root, modifiers | lockVariants[index], *keyCode,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            const bool taken = error->error_code == badAccess;
            std::free(error);
            ungrabVariants(*keyCode, modifiers, static_cast<int>(index));
            xcb_flush(m_connection);
            return taken ? GrabResult::usedByAnotherApp : GrabResult::unavailable;
        }
    }
    m_grabs.insert(id, Grab { *keyCode, modifiers, std::move(onPress) });
    return GrabResult::grabbed;
}

void X11GlobalShortcuts::ungrabVariants(std::uint8_t keyCode, std::uint16_t modifiers, int count)
{
    for (int index = 0; index < count; ++index)
        xcb_ungrab_key(m_connection, keyCode, m_root, modifiers | lockVariants[index]);
}

void X11GlobalShortcuts::ungrab(std::uint32_t id)
{
    const auto found = m_grabs.constFind(id);
    if (found == m_grabs.constEnd())
        return;
    ungrabVariants(found->keyCode, found->modifiers, static_cast<int>(lockVariants.size()));
    m_grabs.erase(found);
    // The release must reach the server before anyone else tries the combination.
    free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
}

int X11GlobalShortcuts::watchModifiers(std::function<void(std::uint64_t)> onFlags)
{
    if (!m_connection || !m_hasInput2)
        return 0;
    const bool first = m_watchers.isEmpty();
    const int token = ++m_lastToken;
    m_watchers.insert(token, std::move(onFlags));
    if (first) {
        selectRawKeys(true);
        seedModifierState();
    }
    return token;
}

void X11GlobalShortcuts::stopWatchingModifiers(int token)
{
    if (!m_watchers.remove(token) || !m_watchers.isEmpty())
        return;
    selectRawKeys(false);
    m_downModifierKeys.clear();
    m_flags = 0;
}

void X11GlobalShortcuts::selectRawKeys(bool on)
{
    struct {
        xcb_input_event_mask_t header;
        std::uint32_t mask;
    } selection {};
    selection.header.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    selection.header.mask_len = 1;
    selection.mask = on ? (XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE) : 0;
    xcb_input_xi_select_events(m_connection, m_root, 1, &selection.header);
    xcb_flush(m_connection);
}

std::uint64_t X11GlobalShortcuts::modifierBits(std::uint32_t keyCode) const
{
    if (!m_symbols || keyCode > 255)
        return 0;
    const std::uint32_t keysym = xcb_key_symbols_get_keysym(m_symbols, static_cast<xcb_keycode_t>(keyCode), 0);
    const auto bits = [](ShortcutModifier modifier, bool right) {
        return (right ? ShortcutModifiers::rightKeyBit(modifier) : ShortcutModifiers::leftKeyBit(modifier));
    };
    switch (keysym) {
    case keysymShiftL:
        return bits(ShortcutModifier::shift, false);
    case keysymShiftR:
        return bits(ShortcutModifier::shift, true);
    case keysymControlL:
        return bits(ShortcutModifier::command, false);
    case keysymControlR:
        return bits(ShortcutModifier::command, true);
    case keysymAltL:
        return bits(ShortcutModifier::option, false);
    case keysymAltR:
    case keysymLevel3Shift: // the right Alt key of layouts that make it AltGr
        return bits(ShortcutModifier::option, true);
    case keysymSuperL:
        return bits(ShortcutModifier::control, false);
    case keysymSuperR:
        return bits(ShortcutModifier::control, true);
    default:
        return 0;
    }
}

void X11GlobalShortcuts::seedModifierState()
{
    m_downModifierKeys.clear();
    auto* keymap = xcb_query_keymap_reply(m_connection, xcb_query_keymap(m_connection), nullptr);
    if (keymap) {
        for (std::uint32_t keyCode = 8; keyCode < 256; ++keyCode) {
            if (!(keymap->keys[keyCode / 8] & (1u << (keyCode % 8))))
                continue;
            if (const std::uint64_t bits = modifierBits(keyCode))
                m_downModifierKeys.insert(keyCode, bits);
        }
        std::free(keymap);
    }
    m_flags = 0;
    publishFlags();
}

void X11GlobalShortcuts::handleRawKey(std::uint32_t keyCode, bool pressed)
{
    // Anything but a modifier key is dropped here, unseen and unkept.
    const std::uint64_t bits = modifierBits(keyCode);
    if (bits == 0)
        return;
    if (pressed)
        m_downModifierKeys.insert(keyCode, bits);
    else
        m_downModifierKeys.remove(keyCode);
    publishFlags();
}

void X11GlobalShortcuts::publishFlags()
{
    std::uint64_t flags = 0;
    for (std::uint64_t bits : std::as_const(m_downModifierKeys))
        flags |= bits;
    for (ShortcutModifier modifier : ShortcutModifiers::allCases) {
        if (flags & (ShortcutModifiers::leftKeyBit(modifier) | ShortcutModifiers::rightKeyBit(modifier)))
            flags |= ShortcutModifiers::eventFlag(modifier);
    }
    if (flags == m_flags)
        return;
    m_flags = flags;
    const auto watchers = m_watchers;
    for (const auto& watcher : watchers)
        watcher(flags);
}

void X11GlobalShortcuts::handleKeyPress(std::uint8_t keyCode, std::uint16_t state, std::uint32_t time)
{
    // A key held down repeats: the server sends a release and a press of it
    // with one time stamp. Only the first press of a held combination fires.
    if (m_lastRelease.keyCode == keyCode && m_lastRelease.time == time)
        return;
    const std::uint16_t modifiers = state & shortcutModifierMask;
    for (auto grab = m_grabs.cbegin(); grab != m_grabs.cend(); ++grab) {
        if (grab->keyCode == keyCode && grab->modifiers == modifiers) {
            const auto onPress = grab->onPress;
            if (onPress)
                onPress();
            return;
        }
    }
}

void X11GlobalShortcuts::readEvents()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            handleKeyPress(press->detail, press->state, press->time);
        } else if (type == XCB_KEY_RELEASE) {
            const auto* release = reinterpret_cast<xcb_key_release_event_t*>(event);
            m_lastRelease = { release->detail, release->time };
        } else if (type == XCB_MAPPING_NOTIFY) {
            xcb_refresh_keyboard_mapping(m_symbols, reinterpret_cast<xcb_mapping_notify_event_t*>(event));
        } else if (type == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<xcb_ge_generic_event_t*>(event);
            if (generic->extension == m_inputOpcode
                && (generic->event_type == XCB_INPUT_RAW_KEY_PRESS || generic->event_type == XCB_INPUT_RAW_KEY_RELEASE)) {
                const auto* raw = reinterpret_cast<xcb_input_raw_key_press_event_t*>(event);
                handleRawKey(raw->detail, generic->event_type == XCB_INPUT_RAW_KEY_PRESS);
            }
        }
        std::free(event);
    }
    if (xcb_connection_has_error(m_connection))
        m_notifier->setEnabled(false);
}

std::optional<QString> X11GlobalShortcuts::character(std::uint8_t x11KeyCode) const
{
    if (!m_symbols)
        return std::nullopt;
    return keysymCharacter(xcb_key_symbols_get_keysym(m_symbols, x11KeyCode, 0));
}

namespace {

X11GlobalShortcuts& x11Keyboard()
{
    static X11GlobalShortcuts* instance = new X11GlobalShortcuts();
    return *instance;
}

} // namespace

GlobalShortcuts& GlobalShortcuts::shared()
{
    // Wayland gives no client a key grab: the desktop portal binds shortcuts there.
    if (DisplayServer::isWayland()) {
        static PortalGlobalShortcuts* portal = new PortalGlobalShortcuts();
        return *portal;
    }
    return x11Keyboard();
}

std::optional<QString> platform::keyboardCharacter(std::uint16_t keyCode)
{
    const auto x11KeyCode = x11::keyCodeForStored(keyCode);
    if (!x11KeyCode)
        return std::nullopt;
    // The keymap of the X server (XWayland in a Wayland session), when there is one.
    return x11Keyboard().character(*x11KeyCode);
}

} // namespace zorvik
