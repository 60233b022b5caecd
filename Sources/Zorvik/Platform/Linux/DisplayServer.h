#pragma once

#include <QString>

namespace zorvik {

/// Which display server the session runs, as the session says.
namespace DisplayServer {

/// True in a Wayland session: XDG_SESSION_TYPE says "wayland", or, when it
/// names no type, WAYLAND_DISPLAY is set.
bool isWayland();
/// The same rule over given values (tests).
bool isWayland(const QString& sessionType, const QString& waylandDisplay);

/// True when the application's own X11 connection has failed: the X server
/// went away. False without an X11 connection.
bool x11ConnectionIsBroken();

} // namespace DisplayServer
} // namespace zorvik
