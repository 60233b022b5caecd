#include "Platform/Linux/DisplayServer.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace zorvik::DisplayServer {

bool isWayland(const QString& sessionType, const QString& waylandDisplay)
{
    const QString type = sessionType.trimmed().toLower();
    if (type == QStringLiteral("wayland"))
        return true;
    if (!type.isEmpty() && type != QStringLiteral("unspecified") && type != QStringLiteral("tty"))
        return false;
    return !waylandDisplay.isEmpty();
}

bool isWayland()
{
    return isWayland(qEnvironmentVariable("XDG_SESSION_TYPE"), qEnvironmentVariable("WAYLAND_DISPLAY"));
}

bool x11ConnectionIsBroken()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    return connection && xcb_connection_has_error(connection) != 0;
}

} // namespace zorvik::DisplayServer
