#ifdef ZORVIK_TEST_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include <gtest/gtest.h>

#ifdef ZORVIK_TEST_DESKTOP
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

// A failed desktop test leaves a picture of the whole screen, taken at its first failed
// assertion (while its windows still exist), in build/desktop-failures/.
class ScreenshotOnFailure : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        m_name = QString::fromUtf8(info.test_suite_name()) + QLatin1Char('.') + QString::fromUtf8(info.name());
        m_name.replace(QLatin1Char('/'), QLatin1Char('_'));
        m_taken = false;
    }

    void OnTestPartResult(const ::testing::TestPartResult& result) override
    {
        if (!result.failed() || m_taken || QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        m_taken = true;
        QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return;
        const QString folder = QDir::cleanPath(QStringLiteral(ZORVIK_BIN_DIR "/../desktop-failures"));
        const QString path = folder + QLatin1Char('/') + m_name + QStringLiteral(".png");
        if (QDir().mkpath(folder) && screen->grabWindow(0).save(path))
            std::printf("Screen at the failure: %s\n", qPrintable(path));
    }

    QString m_name;
    bool m_taken = false;
};
#endif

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
#ifdef ZORVIK_TEST_DESKTOP
    ::testing::UnitTest::GetInstance()->listeners().Append(new ScreenshotOnFailure);
#endif
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
