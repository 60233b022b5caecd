#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv)
{
    // Every run sees the same zone, language and display, however it is started.
    setenv("TZ", "Europe/Berlin", 1);
    setenv("ZORVIK_LANGUAGE", "en", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A test program never writes the user's diagnostic log.
    setenv("ZORVIK_TEST_HOST", "1", 1);
    tzset();
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
