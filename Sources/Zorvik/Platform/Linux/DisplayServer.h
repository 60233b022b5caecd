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

} // namespace DisplayServer
} // namespace zorvik
