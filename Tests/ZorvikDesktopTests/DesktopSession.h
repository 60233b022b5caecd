#pragma once

#include <QByteArray>

#include <gtest/gtest.h>

#include <cstdlib>

// Desktop tests run inside scripts/desktop-session (see its header for what the session holds).
// They steer the test windows through TestWindow.h (protocol: Windows/README.md), find the tray
// watcher at org.kde.StatusNotifierWatcher and the Secret Service on the session bus. A failed
// desktop test leaves a picture of the screen at its first failed assertion in
// build/desktop-failures/.

namespace zorvik::test {

/// True inside scripts/desktop-session, which exports ZORVIK_DESKTOP_SESSION=1
/// beside its private DISPLAY and session bus.
inline bool insideDesktopSession()
{
    return qEnvironmentVariableIsSet("ZORVIK_DESKTOP_SESSION") && qEnvironmentVariableIsSet("DISPLAY");
}

} // namespace zorvik::test

/// Skips a desktop test outside the session, with its reason; in CI (CI set) it fails instead.
#define ZORVIK_REQUIRE_DESKTOP()                                                                           \
    do {                                                                                                   \
        if (!::zorvik::test::insideDesktopSession()) {                                                     \
            if (qEnvironmentVariableIsSet("CI"))                                                           \
                FAIL() << "desktop test outside scripts/desktop-session";                                  \
            GTEST_SKIP() << "needs scripts/desktop-session (an X display, accessibility bus and tray host)"; \
        }                                                                                                  \
    } while (false)
