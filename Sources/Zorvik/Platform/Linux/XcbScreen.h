#pragma once

#include <QByteArray>

#include <xcb/xcb.h>

#include <optional>

namespace zorvik {

/// A connection of our own to an X server and the root window of the screen it names.
struct XcbScreen {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;

    /// Connects to `display` (DISPLAY's server when empty). Nothing when the
    /// server cannot be reached or has no such screen; the connection is then
    /// closed again. The caller owns the connection it gets.
    static std::optional<XcbScreen> connect(const QByteArray& display);
};

} // namespace zorvik
