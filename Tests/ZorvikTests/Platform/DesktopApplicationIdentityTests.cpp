#include "Platform/Linux/DesktopApplicationIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace zorvik {
namespace {

class Fixture {
public:
    Fixture()
    {
        QDir root(m_dir.path());
        root.mkpath(QStringLiteral("first/applications/kde"));
        root.mkpath(QStringLiteral("second/applications"));
        root.mkpath(QStringLiteral("proc"));
    }

    void desktopFile(const QString& relative, const QByteArray& content)
    {
        QFile file(m_dir.path() + QLatin1Char('/') + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void environment(qint64 pid, const QByteArray& variables)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("proc/%1").arg(pid));
        QFile file(m_dir.path() + QStringLiteral("/proc/%1/environ").arg(pid));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray content = variables;
        content.replace('\n', '\0');
        file.write(content);
    }
    DesktopApplicationIdentity identity(QStringList locales = { QStringLiteral("en") }) const
    {
        return DesktopApplicationIdentity(
            QStringList { m_dir.path() + QStringLiteral("/first/applications"),
                          m_dir.path() + QStringLiteral("/second/applications") },
            m_dir.path() + QStringLiteral("/proc"), locales);
    }

private:
    QTemporaryDir m_dir;
};

WindowInfo window(qint64 pid, const QString& instance, const QString& className)
{
    WindowInfo info;
    info.id = 7;
    info.processID = pid;
    info.classInstance = instance;
    info.className = className;
    info.title = QStringLiteral("Title");
    return info;
}

TEST(DesktopApplicationIdentity, IdsAndNamesFromDesktopEntriesTheLaunchEnvironmentOrTheClass)
{
    Fixture fixture;
    fixture.desktopFile(QStringLiteral("first/applications/org.gnome.TextEditor.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Text Editor\nName[zh_CN]=文本编辑器\n"
                        "StartupWMClass=gnome-text-editor\n");
    fixture.desktopFile(QStringLiteral("first/applications/firefox-esr.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Firefox ESR\n");
    fixture.desktopFile(QStringLiteral("second/applications/firefox-esr.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Shadowed\n");
    fixture.desktopFile(QStringLiteral("first/applications/kde/org.kde.kate.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Kate\n");
    fixture.desktopFile(QStringLiteral("second/applications/org.example.Launched.desktop"),
                        "[Desktop Entry]\nType=Application\nName=Launched App\n");
    fixture.desktopFile(QStringLiteral("second/applications/broken.desktop"), "Name=No group\n");
    fixture.environment(100, "GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.example.Launched.desktop\n"
                             "GIO_LAUNCHED_DESKTOP_FILE_PID=100\n");
    // A child of that launch inherits the variables but is another program.
    fixture.environment(101, "GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.example.Launched.desktop\n"
                             "GIO_LAUNCHED_DESKTOP_FILE_PID=100\n");
    fixture.environment(102, "FLATPAK_ID=com.example.Sandboxed\nGIO_LAUNCHED_DESKTOP_FILE=/x/other.desktop\n"
                             "GIO_LAUNCHED_DESKTOP_FILE_PID=102\n");

    struct Row {
        const char* name;
        WindowInfo window;
        std::optional<QString> id;
        std::optional<QString> displayName;
    };
    const Row rows[] = {
        { "StartupWMClass", window(1, QStringLiteral("gnome-text-editor"), QStringLiteral("Gnome-text-editor")),
          QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor") },
        { "file name, earlier folder wins", window(1, QStringLiteral("Navigator"), QStringLiteral("firefox-esr")),
          QStringLiteral("firefox-esr"), QStringLiteral("Firefox ESR") },
        { "last part of a reverse-domain id, sub-folder joined", window(1, QStringLiteral("kate"), QStringLiteral("kate")),
          QStringLiteral("kde-org.kde.kate"), QStringLiteral("Kate") },
        { "launched desktop file", window(100, QStringLiteral("launched"), QStringLiteral("Launched")),
          QStringLiteral("org.example.Launched"), QStringLiteral("Launched App") },
        { "inherited launch variables are ignored", window(101, QStringLiteral("child"), QStringLiteral("Child")),
          QStringLiteral("child"), std::nullopt },
        { "Flatpak id", window(102, QStringLiteral("sandboxed"), QStringLiteral("Sandboxed")),
          QStringLiteral("com.example.Sandboxed"), std::nullopt },
        { "lower-cased class", window(1, QStringLiteral("zorvik-test"), QStringLiteral("ZorvikTestWindowQt")),
          QStringLiteral("zorviktestwindowqt"), std::nullopt },
        { "no class at all", window(1, QString(), QString()), std::nullopt, std::nullopt },
    };
    const DesktopApplicationIdentity identity = fixture.identity();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RunningApplication application = identity.identify(row.window);
        EXPECT_EQ(application.applicationID, row.id);
        EXPECT_EQ(application.localizedName, row.displayName);
        EXPECT_EQ(application.processID, row.window.processID.value_or(0));
        EXPECT_EQ(application.windowTitle, row.window.title);
        EXPECT_FALSE(application.isCurrentProcess);
    }

    EXPECT_EQ(fixture.identity({ QStringLiteral("zh_CN") })
                  .identify(window(1, QStringLiteral("gnome-text-editor"), QString()))
                  .localizedName,
              QStringLiteral("文本编辑器"));
    EXPECT_TRUE(identity.identify(window(::getpid(), QStringLiteral("zorvik"), QStringLiteral("Zorvik"))).isCurrentProcess);
}

} // namespace
} // namespace zorvik
