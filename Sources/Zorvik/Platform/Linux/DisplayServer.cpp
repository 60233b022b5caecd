#include "Platform/Linux/DisplayServer.h"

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

} // namespace zorvik::DisplayServer
