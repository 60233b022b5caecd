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
    // Desktop tests run on the private display of the desktop session; all others offscreen.
    if (!getenv("ZORVIK_DESKTOP_TEST"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
