#include "DesktopSession.h"

#include <QGuiApplication>

// The session itself: the display the tests see is the private X display.
TEST(DesktopSession, RunsOnTheSessionsXDisplay)
{
    ZORVIK_REQUIRE_DESKTOP();
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
}
