#include "Platform/DesktopCompositing.h"

#include "Platform/Linux/X11WindowImage.h"

#include <QGuiApplication>

namespace zorvik::DesktopCompositing {

bool isActive()
{
    // Only an X11 session is asked; the off-screen platform of tests and
    // snapshots composes everything itself.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return true;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    return X11WindowImage::isCompositing();
}

} // namespace zorvik::DesktopCompositing
