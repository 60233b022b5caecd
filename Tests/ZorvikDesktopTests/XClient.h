#pragma once

#include "Platform/Linux/X11GlobalShortcuts.h"
#include "Platform/Linux/X11KeyCodes.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace zorvik::test {

/// A second X client on the session's display: reads the active window, types
/// with XTest and competes for grabs. Build it after ZORVIK_REQUIRE_DESKTOP():
/// without a display it is not connected and does nothing.
class XClient {
public:
    XClient()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const char name[] = "_NET_ACTIVE_WINDOW";
        auto* atom = xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, sizeof name - 1, name),
                                           nullptr);
        m_active = atom ? atom->atom : 0;
        std::free(atom);
    }
    ~XClient() { xcb_disconnect(m_connection); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool isConnected() const { return m_root != 0; }

    quint32 activeWindow()
    {
        if (!isConnected())
            return 0;
        auto* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, m_active, XCB_ATOM_WINDOW, 0, 1), nullptr);
        quint32 window = 0;
        if (reply && xcb_get_property_value_length(reply) >= 4)
            window = *static_cast<quint32*>(xcb_get_property_value(reply));
        std::free(reply);
        return window;
    }
    void key(std::uint16_t storedCode, bool press)
    {
        ASSERT_TRUE(isConnected());
        const auto code = x11::keyCodeForStored(storedCode);
        ASSERT_TRUE(code);
        xcb_test_fake_input(m_connection, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME,
                            XCB_NONE, 0, 0, 0);
        sync();
    }
    void tap(std::initializer_list<std::uint16_t> held, std::uint16_t key)
    {
        for (auto code : held)
            this->key(code, true);
        this->key(key, true);
        this->key(key, false);
        for (auto code : held)
            this->key(code, false);
    }
    bool grab(const KeyCombination& combination)
    {
        const auto code = x11::keyCodeForStored(combination.keyCode());
        if (!isConnected() || !code)
            return false;
        auto cookie = xcb_grab_key_checked(m_connection, 1, m_root, X11GlobalShortcuts::x11Modifiers(combination),
                                           *code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
        std::free(error);
        return error == nullptr;
    }
    /// Sets `property` of `window` to `value` with the given type (8-bit data), as other clients do.
    void setTextProperty(quint32 window, const char* property, const char* type, const QByteArray& value)
    {
        ASSERT_TRUE(isConnected());
        const xcb_atom_t name = atom(property);
        const xcb_atom_t encoding = atom(type);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, name, encoding, 8, quint32(value.size()),
                            value.constData());
        sync();
    }
    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, quint16(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : 0;
        std::free(reply);
        return result;
    }
    /// Blanks the screen as the server's screen saver does, or ends the blanking.
    void blankScreen(bool blank)
    {
        ASSERT_TRUE(isConnected());
        xcb_force_screen_saver(m_connection, blank ? XCB_SCREEN_SAVER_ACTIVE : XCB_SCREEN_SAVER_RESET);
        sync();
    }
    /// Waits until the server has handled everything sent so far.
    void sync()
    {
        if (isConnected())
            std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_atom_t m_active = 0;
};

} // namespace zorvik::test
