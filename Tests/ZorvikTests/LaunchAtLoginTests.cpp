#include "DiagnosticLog.h"
#include "Platform/LaunchAtLogin.h"
#include "Platform/LoginItemError.h"
#include "Platform/Linux/XdgAutostartLoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace zorvik;

namespace {

/// A login item that records what it was asked and fails on request.
class RecordingLoginItem : public LoginItemService {
public:
    LoginItemStatus current = LoginItemStatus::notRegistered;
    /// What status() reads after a successful register.
    LoginItemStatus afterRegister = LoginItemStatus::enabled;
    bool fails = false;
    /// Whether the registered item starts this program (a register makes it so).
    bool startsThis = true;
    int registers = 0;
    int unregisters = 0;
    int settingsOpened = 0;

    LoginItemStatus status() const override { return current; }
    bool startsThisProgram() const override { return startsThis; }
    void registerItem() override
    {
        ++registers;
        if (fails)
            throw LoginItemError(LoginItemError::Case::writeFailed, EACCES);
        current = afterRegister;
        startsThis = true;
    }
    void unregisterItem() override
    {
        ++unregisters;
        if (fails)
            throw LoginItemError(LoginItemError::Case::removeFailed, EACCES);
        current = LoginItemStatus::notRegistered;
    }
    void openSystemSettings() override { ++settingsOpened; }
};

struct Fixture {
    QTemporaryDir directory;
    UserDefaults defaults { directory.path() + QStringLiteral("/defaults.conf") };
    DiagnosticLog log { directory.path() + QStringLiteral("/log"), DiagnosticLog::kDefaultMaxFileBytes,
                        DiagnosticLog::kDefaultMaxFiles, DiagnosticLog::kDefaultRetentionDays, false };

    std::vector<DiagnosticRecord> records()
    {
        log.flushSynchronously();
        std::vector<DiagnosticRecord> result;
        QFile file(log.directory() + QStringLiteral("/diagnostics.0.jsonl"));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                result.push_back(DiagnosticRecord::fromJson(QJsonDocument::fromJson(line).object()));
        }
        return result;
    }
};

} // namespace

TEST(LaunchAtLogin, DefaultIsAppliedOncePerInstall)
{
    struct Case {
        LoginItemStatus status;
        bool alreadyApplied;
        bool fails;
        int registers;
        std::optional<DiagnosticOutcome> outcome;
    };
    const Case cases[] = {
        { LoginItemStatus::notRegistered, false, false, 1, DiagnosticOutcome::changed },
        { LoginItemStatus::notFound, false, false, 1, DiagnosticOutcome::changed },
        // Already on, or waiting for approval: nothing is registered again and no settings open.
        { LoginItemStatus::enabled, false, false, 0, std::nullopt },
        { LoginItemStatus::requiresApproval, false, false, 0, std::nullopt },
        // Applied before (the user may have turned it off since): left alone.
        { LoginItemStatus::notRegistered, true, false, 0, std::nullopt },
        // A failure is recorded and, the flag being set first, not retried.
        { LoginItemStatus::notRegistered, false, true, 1, DiagnosticOutcome::failed },
    };
    for (const Case& row : cases) {
        Fixture fixture;
        if (row.alreadyApplied)
            fixture.defaults.setBool(QLatin1String(LaunchAtLogin::defaultAppliedKey), true);
        auto item = std::make_shared<RecordingLoginItem>();
        item->current = row.status;
        item->fails = row.fails;
        LaunchAtLogin login(item, fixture.defaults, fixture.log);
        login.applyDefault();
        login.applyDefault();
        EXPECT_EQ(item->registers, row.registers);
        EXPECT_EQ(item->settingsOpened, 0);
        EXPECT_EQ(fixture.defaults.boolean(QLatin1String(LaunchAtLogin::defaultAppliedKey)), true);
        const auto records = fixture.records();
        ASSERT_EQ(records.size(), row.outcome ? 1u : 0u);
        if (row.outcome) {
            EXPECT_EQ(records[0].operation, DiagnosticOperation::launchAtLogin);
            EXPECT_EQ(records[0].outcome, *row.outcome);
            EXPECT_EQ(records[0].flag, true);
            if (row.fails) {
                EXPECT_EQ(records[0].failure, DiagnosticFailure(DiagnosticFailure::Kind::configuration, EACCES));
            }
        }
    }
}

TEST(LaunchAtLogin, SwitchActsOnlyOnAChange)
{
    Fixture fixture;
    auto item = std::make_shared<RecordingLoginItem>();
    LaunchAtLogin login(item, fixture.defaults, fixture.log);

    item->current = LoginItemStatus::enabled;
    login.setEnabled(true);
    EXPECT_EQ(item->registers, 0);
    EXPECT_TRUE(fixture.records().empty());

    login.setEnabled(false);
    EXPECT_EQ(item->unregisters, 1);
    EXPECT_FALSE(login.isEnabled());

    // Turning on into approval opens the settings where the user approves it.
    item->afterRegister = LoginItemStatus::requiresApproval;
    login.setEnabled(true);
    EXPECT_EQ(item->settingsOpened, 1);

    item->current = LoginItemStatus::enabled;
    item->fails = true;
    login.setEnabled(false);
    const auto records = fixture.records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].outcome, DiagnosticOutcome::changed);
    EXPECT_EQ(records[0].flag, false);
    EXPECT_EQ(records[1].outcome, DiagnosticOutcome::changed);
    EXPECT_EQ(records[1].flag, true);
    EXPECT_EQ(records[2].outcome, DiagnosticOutcome::failed);
    EXPECT_EQ(records[2].flag, false);
}

TEST(LaunchAtLogin, AnItemThatIsOnFollowsTheRunningProgram)
{
    struct Case {
        const char* name;
        LoginItemStatus status;
        bool startsThis;
        bool fails;
        std::optional<DiagnosticOutcome> outcome;
    };
    const Case cases[] = {
        { "on, for this program", LoginItemStatus::enabled, true, false, std::nullopt },
        { "on, for another copy", LoginItemStatus::enabled, false, false, DiagnosticOutcome::changed },
        { "on, for a copy that is gone", LoginItemStatus::notFound, false, false, DiagnosticOutcome::changed },
        { "the write fails", LoginItemStatus::notFound, false, true, DiagnosticOutcome::failed },
        // The user's choice stays.
        { "off", LoginItemStatus::notRegistered, false, false, std::nullopt },
        { "waiting for approval", LoginItemStatus::requiresApproval, false, false, std::nullopt },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Fixture fixture;
        auto item = std::make_shared<RecordingLoginItem>();
        item->current = row.status;
        item->startsThis = row.startsThis;
        item->fails = row.fails;
        LaunchAtLogin login(item, fixture.defaults, fixture.log);
        login.followRunningProgram();
        EXPECT_EQ(item->registers, row.outcome ? 1 : 0);
        EXPECT_EQ(item->unregisters + item->settingsOpened, 0);
        EXPECT_FALSE(fixture.defaults.contains(QLatin1String(LaunchAtLogin::defaultAppliedKey)));
        const auto records = fixture.records();
        ASSERT_EQ(records.size(), row.outcome ? 1u : 0u);
        if (row.outcome) {
            EXPECT_EQ(records[0].outcome, *row.outcome);
            EXPECT_EQ(records[0].flag, true);
        }
    }
}

TEST(LaunchAtLogin, WithoutAServiceNothingIsRegisteredAndTheSwitchReadsOn)
{
    Fixture fixture;
    LaunchAtLogin login(nullptr, fixture.defaults, fixture.log);
    login.applyDefault();
    login.followRunningProgram();
    login.setEnabled(false);
    EXPECT_TRUE(login.isEnabled());
    EXPECT_FALSE(fixture.defaults.contains(QLatin1String(LaunchAtLogin::defaultAppliedKey)));
    EXPECT_TRUE(fixture.records().empty());
}

TEST(XdgAutostartLoginItem, ExecLineRunsExactlyTheProgram)
{
    const char* programs[] = {
        "/opt/Zorvik/bin/Zorvik",
        "/home/me/My Apps/Zorvik",
        "/home/me/100% \"real\" $HOME `id` \\ app/Zorvik",
    };
    for (const char* program : programs) {
        const QString path = QString::fromUtf8(program);
        const QString exec = XdgAutostartLoginItem::execValue(path);
        EXPECT_TRUE(exec.startsWith(QLatin1String("\""))) << exec.toStdString();
        EXPECT_FALSE(exec.contains(QLatin1Char('\n')));
        EXPECT_EQ(XdgAutostartLoginItem::programOfExec(exec), std::optional<QString>(path)) << exec.toStdString();
    }
    // Backslash needs four in the file: the quoting doubles it, the string escape doubles it again.
    EXPECT_EQ(XdgAutostartLoginItem::execValue(QStringLiteral("/a\\b")), QStringLiteral("\"/a\\\\\\\\b\""));
    EXPECT_EQ(XdgAutostartLoginItem::execValue(QStringLiteral("/a%b")), QStringLiteral("\"/a%%b\""));
    EXPECT_EQ(XdgAutostartLoginItem::programOfExec(QStringLiteral("/usr/bin/zorvik --show")),
              std::optional<QString>(QStringLiteral("/usr/bin/zorvik")));
    EXPECT_EQ(XdgAutostartLoginItem::programOfExec(QStringLiteral("\"/unterminated")), std::nullopt);
}

TEST(XdgAutostartLoginItem, FileLifeCycle)
{
    QTemporaryDir directory;
    const QString program = directory.path() + QStringLiteral("/bin dir/Zor%vik");
    QDir().mkpath(QFileInfo(program).absolutePath());
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    qputenv("XDG_CONFIG_HOME", (directory.path() + QStringLiteral("/config")).toLocal8Bit());
    const QString path = XdgAutostartLoginItem::autostartPath(QStringLiteral("app.zorvik.mac"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(path, directory.path() + QStringLiteral("/config/autostart/app.zorvik.mac.desktop"));

    XdgAutostartLoginItem item(path, program, QStringLiteral("Zorvik"), QStringLiteral("app.zorvik.mac"));
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    item.registerItem();
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);
    struct stat info {};
    ASSERT_EQ(::stat(path.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const auto rewrite = [&](const QByteArray& from, const QByteArray& to) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray contents = file.readAll();
        file.close();
        contents.replace(from, to);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(contents);
    };
    // The desktop's own switches count as off.
    rewrite("X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false");
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    rewrite("X-GNOME-Autostart-enabled=false", "Hidden=true");
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    rewrite("Hidden=true", "Hidden=false");
    EXPECT_EQ(item.status(), LoginItemStatus::enabled);

    // A program that moved away leaves an entry that is not found.
    XdgAutostartLoginItem moved(path, directory.path() + QStringLiteral("/gone"), QStringLiteral("Zorvik"),
                                QStringLiteral("app.zorvik.mac"));
    moved.registerItem();
    EXPECT_EQ(moved.status(), LoginItemStatus::notFound);

    item.unregisterItem();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
    item.unregisterItem(); // a missing file is no failure
}

// Tried from a clone, installed, the clone deleted: the installed copy's
// start points the entry at itself, and the entry then starts it. An entry
// switched off stays as it is.
TEST(XdgAutostartLoginItem, TheEntryOfACopyThatIsGoneFollowsTheInstalledCopy)
{
    QTemporaryDir directory;
    const auto program = [&](const QString& relative) {
        const QString path = directory.path() + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return path;
    };
    const QString clone = program(QStringLiteral("/src/zorvik/build/bin/Zorvik"));
    const QString installed = program(QStringLiteral("/home/.local/bin/Zorvik"));
    const QString path = directory.path() + QStringLiteral("/config/autostart/app.zorvik.mac.desktop");
    const auto item = [&](const QString& executable) {
        return std::make_shared<XdgAutostartLoginItem>(path, executable, QStringLiteral("Zorvik"),
                                                       QStringLiteral("app.zorvik.mac"));
    };
    const auto entry = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    Fixture fixture;
    item(clone)->registerItem();
    EXPECT_TRUE(item(clone)->startsThisProgram());
    EXPECT_FALSE(item(installed)->startsThisProgram());
    ASSERT_TRUE(QFile::remove(clone));
    EXPECT_EQ(item(installed)->status(), LoginItemStatus::notFound);

    LaunchAtLogin(item(installed), fixture.defaults, fixture.log).followRunningProgram();
    EXPECT_EQ(item(installed)->status(), LoginItemStatus::enabled);
    EXPECT_TRUE(item(installed)->startsThisProgram());
    const auto programOfEntry = [&]() -> std::optional<QString> {
        for (const QByteArray& line : entry().split('\n')) {
            if (line.startsWith("Exec="))
                return XdgAutostartLoginItem::programOfExec(QString::fromUtf8(line.mid(5)));
        }
        return std::nullopt;
    };
    EXPECT_EQ(programOfEntry(), std::optional<QString>(installed));
    // The same program under another name is this program: nothing is written.
    const QString link = directory.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(installed, link));
    EXPECT_TRUE(item(link)->startsThisProgram());

    // Switched off in the desktop's own settings: left off, even for a copy that is gone.
    QByteArray off = entry();
    off.replace("X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(off);
    }
    ASSERT_TRUE(QFile::remove(installed));
    LaunchAtLogin(item(clone), fixture.defaults, fixture.log).followRunningProgram();
    EXPECT_EQ(entry(), off);
}

TEST(XdgAutostartLoginItem, RemovedByTheUserItStaysRemoved)
{
    QTemporaryDir directory;
    const QString path = directory.path() + QStringLiteral("/autostart/app.zorvik.mac.desktop");
    Fixture fixture;
    auto item = std::make_shared<XdgAutostartLoginItem>(path, QStringLiteral("/bin/sh"), QStringLiteral("Zorvik"),
                                                        QStringLiteral("app.zorvik.mac"));
    LaunchAtLogin(item, fixture.defaults, fixture.log).applyDefault();
    ASSERT_TRUE(QFile::exists(path));
    QFile::remove(path);
    // The next launch applies the default again.
    LaunchAtLogin(item, fixture.defaults, fixture.log).applyDefault();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(XdgAutostartLoginItem, UnwritableFolderIsAFailedRegistration)
{
    // A file where the autostart folder should be: no user, not even the superuser, can write there.
    QTemporaryDir directory;
    const QString blocker = directory.path() + QStringLiteral("/config");
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    XdgAutostartLoginItem item(blocker + QStringLiteral("/autostart/app.zorvik.mac.desktop"), QStringLiteral("/bin/sh"),
                               QStringLiteral("Zorvik"), QStringLiteral("app.zorvik.mac"));
    try {
        item.registerItem();
        FAIL() << "registered below a file";
    } catch (const LoginItemError& error) {
        EXPECT_EQ(error.errorCase(), LoginItemError::Case::writeFailed);
        EXPECT_EQ(error.diagnosticFailure(), DiagnosticFailure(DiagnosticFailure::Kind::configuration, ENOTDIR));
    }
    EXPECT_EQ(item.status(), LoginItemStatus::notRegistered);
}
