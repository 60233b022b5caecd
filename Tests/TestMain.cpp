#ifdef ZORVIK_TEST_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    // Every run sees the same zone, language and display, however it is started.
    setenv("TZ", "Europe/Berlin", 1);
    setenv("ZORVIK_LANGUAGE", "en", 1);
#ifdef ZORVIK_TEST_DESKTOP
    // Desktop tests run on the private display of scripts/desktop-session; without one they
    // still list and skip.
    if (!getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
#else
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
#endif
    // A test program never writes the user's diagnostic log.
    setenv("ZORVIK_TEST_HOST", "1", 1);
    tzset();
    ::testing::InitGoogleTest(&argc, argv);
#ifdef ZORVIK_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
