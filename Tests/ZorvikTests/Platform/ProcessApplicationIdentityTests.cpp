#include "Platform/Linux/DisplayServer.h"
#include "Platform/Linux/ProcessApplicationIdentity.h"
#include "Platform/Linux/WaylandAppshotPlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zorvik {
namespace {

TEST(ProcessApplicationIdentity, ApplicationUnitsOfTheCgroupNameTheDesktopFile)
{
    struct Row {
        const char* name;
        QByteArray cgroup;
        QStringList ids;
    };
    const QByteArray user = "0::/user.slice/user-1000.slice/user@1000.service/app.slice/";
    const Row rows[] = {
        { "GNOME scope", user + "app-gnome-org.gnome.TextEditor-4321.scope\n", { "org.gnome.TextEditor", "gnome-org.gnome.TextEditor" } },
        { "escaped dash in the id", user + "app-gnome-firefox\\x2desr-77.scope\n", { "firefox-esr", "gnome-firefox-esr" } },
        { "KDE scope without a launcher part", user + "app-org.kde.dolphin-2f1c9a0b.scope\n", { "org.kde.dolphin" } },
        { "service with an instance", user + "app-org.kde.konsole@5b1e.service\n", { "org.kde.konsole" } },
        { "Flatpak scope", user + "app-flatpak-org.mozilla.firefox-3344.scope\n", { "org.mozilla.firefox", "flatpak-org.mozilla.firefox" } },
        { "a sub-group of the scope", user + "app-gnome-org.gnome.Console-9.scope/tab-1\n", { "org.gnome.Console", "gnome-org.gnome.Console" } },
        { "systemd's own line on a legacy hierarchy", "4:memory:/x\n1:name=systemd:/user.slice/app-gnome-gedit-12.scope\n", { "gedit", "gnome-gedit" } },
        { "a terminal's tab", user + "vte-spawn-0a1b2c.scope\n", {} },
        { "D-Bus activation", user + "dbus-:1.2-org.gnome.Nautilus@0.service\n", {} },
        { "the session itself", "0::/user.slice/user-1000.slice/session-2.scope\n", {} },
        { "no unit at all", "0::/\n", {} },
        { "nothing that can name a file", user + "app-gnome-..\\x2f..\\x2fetc-1.scope\n", {} },
        { "empty", "", {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProcessApplicationIdentity::desktopIDsFromCgroup(row.cgroup), row.ids);
    }
}

TEST(ProcessApplicationIdentity, FlatpakInfoNamesTheApplication)
{
    EXPECT_EQ(ProcessApplicationIdentity::flatpakIDFromInfo("[Application]\nname=org.gnome.Maps\nruntime=x\n"),
              QStringLiteral("org.gnome.Maps"));
    EXPECT_EQ(ProcessApplicationIdentity::flatpakIDFromInfo("[Runtime]\nname=org.gnome.Platform\n"), std::nullopt);
    EXPECT_EQ(ProcessApplicationIdentity::flatpakIDFromInfo("[Application]\nname=../evil\n"), std::nullopt);
}

class ProcessFixture {
public:
    ProcessFixture()
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("applications"));
        file(QStringLiteral("applications/org.gnome.TextEditor.desktop"),
             "[Desktop Entry]\nType=Application\nName=Text Editor\n");
        file(QStringLiteral("applications/gnome-org.gnome.Odd.desktop"),
             "[Desktop Entry]\nType=Application\nName=Odd\n");
        file(QStringLiteral("applications/zorvikwindow.desktop"),
             "[Desktop Entry]\nType=Application\nName=Zorvik Window\n");
    }
    void process(qint64 pid, const QByteArray& cgroup, const QByteArray& environment = {},
                 const QByteArray& flatpakInfo = {})
    {
        const QString folder = QStringLiteral("proc/%1").arg(pid);
        QDir(m_dir.path()).mkpath(folder + QStringLiteral("/root"));
        file(folder + QStringLiteral("/cgroup"), cgroup);
        QByteArray variables = environment;
        file(folder + QStringLiteral("/environ"), variables.replace('\n', '\0'));
        if (!flatpakInfo.isEmpty())
            file(folder + QStringLiteral("/root/.flatpak-info"), flatpakInfo);
    }
    ProcessApplicationIdentity identity() const
    {
        return ProcessApplicationIdentity(std::make_shared<DesktopApplicationIdentity>(
            QStringList { m_dir.path() + QStringLiteral("/applications") }, m_dir.path() + QStringLiteral("/proc"),
            QStringList { QStringLiteral("en") }));
    }

private:
    void file(const QString& relative, const QByteArray& content)
    {
        QFile out(m_dir.path() + QLatin1Char('/') + relative);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    QTemporaryDir m_dir;
};

TEST(ProcessApplicationIdentity, TheUnitThenTheLaunchThenFlatpakThenTheAccessibleName)
{
    ProcessFixture fixture;
    const QByteArray app = "0::/user.slice/app.slice/";
    const QByteArray launched = "GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.example.Launched.desktop\n"
                                "GIO_LAUNCHED_DESKTOP_FILE_PID=";
    fixture.process(10, app + "app-gnome-org.gnome.TextEditor-10.scope\n", launched + "10\n");
    fixture.process(11, "0::/\n", launched + "11\nFLATPAK_ID=org.example.Sandboxed\n");
    fixture.process(12, "0::/\n", "FLATPAK_ID=org.example.Sandboxed\n");
    fixture.process(13, "0::/\n", {}, "[Application]\nname=org.example.FromInfo\n");
    fixture.process(14, "0::/\n");
    // A unit read both ways, only one of which is installed.
    fixture.process(15, app + "app-gnome-org.gnome.Odd-15.scope\n");

    struct Row {
        const char* name;
        qint64 pid;
        QString classInstance;
        std::optional<QString> id;
        std::optional<QString> displayName;
    };
    const Row rows[] = {
        { "the unit wins over the launch", 10, {}, QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor") },
        { "the launch wins over Flatpak", 11, {}, QStringLiteral("org.example.Launched"), std::nullopt },
        { "Flatpak's variable", 12, {}, QStringLiteral("org.example.Sandboxed"), std::nullopt },
        { "Flatpak's info file", 13, {}, QStringLiteral("org.example.FromInfo"), std::nullopt },
        { "the application's accessible name", 14, {}, QStringLiteral("zorvikwindow"), QStringLiteral("Zorvik Window") },
        { "the installed reading of the unit", 15, {}, QStringLiteral("gnome-org.gnome.Odd"), QStringLiteral("Odd") },
        { "an X11 window keeps the X11 rules", 15, QStringLiteral("zorvikwindow"), QStringLiteral("zorvikwindow"),
          QStringLiteral("Zorvik Window") },
    };
    const ProcessApplicationIdentity identity = fixture.identity();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WindowInfo window;
        window.id = 3;
        window.processID = row.pid;
        window.className = QStringLiteral("ZorvikWindow");
        window.classInstance = row.classInstance;
        const RunningApplication application = identity.identify(window);
        EXPECT_EQ(application.applicationID, row.id);
        EXPECT_EQ(application.localizedName, row.displayName);
        EXPECT_EQ(application.processID, row.pid);
    }
}

TEST(DisplayServer, TheSessionTypeDecidesThenWaylandDisplay)
{
    struct Row {
        const char* type;
        const char* display;
        bool wayland;
    };
    const Row rows[] = {
        { "wayland", "", true },   { "Wayland", "wayland-0", true }, { "x11", "wayland-0", false },
        { "", "wayland-0", true }, { "tty", "wayland-1", true },     { "", "", false },
        { "mir", "", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + "/" + row.display);
        EXPECT_EQ(DisplayServer::isWayland(QString::fromUtf8(row.type), QString::fromUtf8(row.display)), row.wayland);
    }
}

// A window's picture is cut from a picture of the whole screen, and never
// stands in for more of the screen than the window.
TEST(WaylandAppshotPlatform, TheWindowIsCutFromTheScreenOnlyWhenWhollyOnIt)
{
    QImage screen(200, 100, QImage::Format_RGB32);
    screen.fill(Qt::black);
    screen.setPixelColor(60, 30, Qt::red);
    const std::optional<QImage> window = WaylandAppshotPlatform::cut(screen, QRect(50, 20, 40, 30));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->size(), QSize(40, 30));
    EXPECT_EQ(window->pixelColor(10, 10), QColor(Qt::red));
    EXPECT_FALSE(WaylandAppshotPlatform::cut(screen, QRect(180, 20, 40, 30))) << "partly off the screen";
    EXPECT_FALSE(WaylandAppshotPlatform::cut(screen, QRect())) << "frame unknown";
}

} // namespace
} // namespace zorvik
