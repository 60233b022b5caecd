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

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>

namespace {

/// Whatever starts a test program (a terminal of the developer's own desktop, ctest, a bare
/// machine), it runs in a world of its own, set up here before anything else so that no test
/// can forget it:
///  - a temporary HOME (removed at the end) with the XDG folders below it and a runtime folder
///    of its own, so nothing is read from or written into the caller's home;
///  - the offscreen platform, and bus addresses that lead nowhere, so a test reaches no display
///    and no session or system bus but the ones it starts itself;
///  - none of the desktop's own settings (its session type, platform theme, accessibility);
///  - a pinned zone and language, and no diagnostic log.
/// Desktop tests inside scripts/desktop-session keep that private session's display, buses and
/// runtime folder; outside it they run offscreen like the rest, and skip.
class TestWorld {
public:
    TestWorld()
    {
        m_root.setAutoRemove(true);
        const QString home = folder(QStringLiteral("home"));
        const QString runtime = folder(QStringLiteral("runtime"));
        setenv("HOME", QFile::encodeName(home).constData(), 1);
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME" })
            unsetenv(name);
        setenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share", 1);
        setenv("XDG_CONFIG_DIRS", "/etc/xdg", 1);
        // dconf and the portal stay out of reach: desktop settings have their defaults.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        for (const char* name : { "XDG_SESSION_TYPE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
                                  "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_KEYRING_CONTROL",
                                  "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_ACCESSIBILITY",
                                  "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "GTK_MODULES", "APPIMAGE",
                                  "ZORVIK_REDUCE_MOTION" })
            unsetenv(name);
        const QByteArray nowhere = "unix:path=" + QFile::encodeName(m_root.path());
        setenv("DBUS_SYSTEM_BUS_ADDRESS", (nowhere + "/no-system-bus").constData(), 1);
#ifdef ZORVIK_TEST_DESKTOP
        // The session exports its display and buses; its runtime folder is already its own.
        if (getenv("ZORVIK_DESKTOP_SESSION") && getenv("DISPLAY"))
            return;
#endif
        for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "AT_SPI_BUS_ADDRESS",
                                  "SESSION_MANAGER", "ZORVIK_DESKTOP_SESSION" })
            unsetenv(name);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", (nowhere + "/no-session-bus").constData(), 1);
        setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime).constData(), 1);
    }

private:
    QString folder(const QString& name)
    {
        const QString path = m_root.filePath(name);
        QDir().mkdir(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    QTemporaryDir m_root { QDir::tempPath() + QStringLiteral("/zorvik-test-XXXXXX") };
};

} // namespace

int main(int argc, char** argv)
{
    const TestWorld world;
    // Every run sees the same zone and language, however it is started.
    setenv("TZ", "Europe/Berlin", 1);
    setenv("ZORVIK_LANGUAGE", "en", 1);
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
