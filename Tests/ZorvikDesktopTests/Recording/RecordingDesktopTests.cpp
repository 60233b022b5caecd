// Recording end to end: the Zorvik program records the test windows of the
// session into its database under a temporary home.

#include "AppHome.h"
#include "DesktopSession.h"
#include "StandInLogind.h"
#include "TestSupport.h"
#include "TestWindow.h"
#include "WaylandCompositor.h"
#include "XClient.h"

#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <vector>

namespace zorvik::test {
namespace {

const QString kProgram = QStringLiteral(ZORVIK_BIN_DIR "/Zorvik");

double now() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

/// One recorded row: kind, application and the title held in its payload.
struct Row {
    double at;
    QString kind;
    QString application;
    QString payload;
};

/// The Zorvik program with recording on, in a home of its own.
class RecordingApp {
public:
    explicit RecordingApp(const std::function<void(UserDefaults&)>& setUp = {},
                          const QProcessEnvironment& extra = QProcessEnvironment())
    {
        UserDefaults defaults = m_home.onboarded();
        defaults.setBool(QStringLiteral("recordingEnabled"), true);
        defaults.setBool(QStringLiteral("captureAppContent"), false);
        if (setUp)
            setUp(defaults);
        m_extra = extra;
        start();
    }

    ~RecordingApp() { terminate(); }

    void start()
    {
        QProcessEnvironment environment = m_home.environment();
        environment.insert(QStringLiteral("ZORVIK_LANGUAGE"), QStringLiteral("en"));
        for (const QString& name : m_extra.keys())
            environment.insert(name, m_extra.value(name));
        m_process.setProcessEnvironment(environment);
        m_process.start(kProgram, {});
        m_process.waitForStarted(5000);
        // Until recording runs (a capture span is open: the history has opened,
        // which a slow disk can make seconds), then until the recorder's first
        // context has settled.
        waitUntil(
            [&] {
                return QFileInfo::exists(database())
                    && !query(QStringLiteral("SELECT id FROM capture_spans WHERE end_reason IS NULL")).isEmpty();
            },
            15000);
        spin(2500);
    }

    /// SIGTERM, and waits for the orderly end.
    bool terminate()
    {
        if (m_process.state() != QProcess::Running)
            return true;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        for (int i = 0; i < 500 && m_process.state() == QProcess::Running; ++i) {
            spin(20);
            m_process.waitForFinished(0);
        }
        if (m_process.state() == QProcess::Running) {
            m_process.kill();
            m_process.waitForFinished(5000);
            return false;
        }
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    /// The program has not ended (nor crashed) since it was started.
    bool isRunning() const { return m_process.state() == QProcess::Running; }

    void killHard()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished(5000);
    }

    QString database() const { return m_home.path() + QStringLiteral("/.local/share/Zorvik/activity.sqlite"); }

    QString query(const QString& sql) const
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), { QStringLiteral("-separator"), QStringLiteral("\t"), database(), sql });
        sqlite.waitForFinished(10000);
        return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    }

    /// The context events of the test applications, oldest first.
    QList<Row> rows(double since = 0) const
    {
        QList<Row> result;
        const QString out = query(QStringLiteral("SELECT occurred_at, kind, app_id, CAST(payload AS TEXT) FROM "
                                                 "activity_events WHERE app_id LIKE 'zorvik%' ORDER BY occurred_at"));
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() < 4 || fields[0].toDouble() < since)
                continue;
            result.append({ fields[0].toDouble(), fields[1], fields[2], fields.mid(3).join(QLatin1Char('\t')) });
        }
        return result;
    }

private:
    AppHome m_home;
    QProcessEnvironment m_extra;
    QProcess m_process;
};

QStringList summary(const QList<Row>& rows, const QStringList& titles)
{
    QStringList result;
    for (const Row& row : rows) {
        QString title;
        for (const QString& candidate : titles)
            if (row.payload.contains(candidate))
                title = candidate;
        result.append(row.kind + QLatin1Char(' ') + row.application + QLatin1Char(' ') + title);
    }
    return result;
}

std::unique_ptr<TestWindow> window(const QString& className, const QString& title)
{
    auto result = std::make_unique<TestWindow>(TestWindow::Toolkit::qt,
                                               QStringList { "--class", className, "--title", title });
    if (!result->start())
        return nullptr;
    return result;
}

TEST(RecordingDesktop, SwitchesAndTitleBurstsAreRecordedOnceEachAndSurviveSigterm)
{
    ZORVIK_REQUIRE_DESKTOP();
    auto mail = window(QStringLiteral("ZorvikMail"), QStringLiteral("(3) Inbox"));
    auto notes = window(QStringLiteral("ZorvikNotes"), QStringLiteral("Notes"));
    ASSERT_TRUE(mail && notes);
    ASSERT_TRUE(mail->command(QStringLiteral("focus edit")));
    RecordingApp app;
    spin(2500);
    const double since = now();

    ASSERT_TRUE(notes->command(QStringLiteral("focus edit")));
    spin(600);
    ASSERT_TRUE(mail->command(QStringLiteral("focus edit")));
    spin(2600);
    for (const char* title : { "Draft 1", "Draft 2", "Draft 3" }) {
        ASSERT_TRUE(mail->command(QStringLiteral("title ") + QString::fromUtf8(title)));
        spin(250);
    }
    spin(3000);
    ASSERT_TRUE(mail->command(QStringLiteral("title (3) Inbox")));
    spin(3000);
    ASSERT_TRUE(mail->command(QStringLiteral("title (4) Inbox")));
    spin(3000);

    // The writes still queued at SIGTERM are on disk after the orderly end.
    EXPECT_TRUE(app.terminate());
    const QStringList titles { "Notes", "(3) Inbox", "(4) Inbox", "Draft 1", "Draft 2", "Draft 3" };
    EXPECT_EQ(summary(app.rows(since), titles),
              (QStringList { "app_activated zorviknotes Notes", "app_activated zorvikmail (3) Inbox",
                             "window_changed zorvikmail Draft 3", "window_changed zorvikmail (3) Inbox" }));
}

TEST(RecordingDesktop, SleepEndsTheCaptureSpanAndRecordsNothingUntilWake)
{
    ZORVIK_REQUIRE_DESKTOP();
    StandInLogind logind(QStringLiteral("zorvik-recording-logind"));
    ASSERT_TRUE(logind.isRegistered());
    auto sleep = [&](bool sleeping) { logind.prepareForSleep(sleeping); };

    auto mail = window(QStringLiteral("ZorvikMail"), QStringLiteral("Inbox"));
    auto notes = window(QStringLiteral("ZorvikNotes"), QStringLiteral("Notes"));
    ASSERT_TRUE(mail && notes);
    ASSERT_TRUE(mail->command(QStringLiteral("focus edit")));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"));
    RecordingApp app({}, extra);
    spin(2500);

    sleep(true);
    spin(500);
    const double asleep = now();
    ASSERT_TRUE(notes->command(QStringLiteral("focus edit")));
    ASSERT_TRUE(notes->command(QStringLiteral("title Written while asleep")));
    spin(3000);
    const double wake = now();
    sleep(false);
    spin(3000);
    EXPECT_TRUE(app.terminate());

    const QString spans = app.query(QStringLiteral("SELECT end_reason FROM capture_spans ORDER BY started_at"));
    EXPECT_TRUE(spans.startsWith(QStringLiteral("sleep"))) << spans.toStdString();
    for (const Row& row : app.rows(asleep - 0.1))
        EXPECT_GE(row.at, wake) << row.kind.toStdString() << " recorded while asleep";
    const QStringList after = summary(app.rows(wake), { "Written while asleep" });
    EXPECT_EQ(after, (QStringList { "app_activated zorviknotes Written while asleep" }));
}

// An editor with a menu bar, as GTK programs have: the items of its closed
// menus are shown but not on screen. What is typed into its document is
// stored, and no label or tooltip of a closed menu is.
TEST(RecordingDesktop, TextTypedIntoAnEditorWithMenusIsStoredWithoutItsClosedMenus)
{
    ZORVIK_REQUIRE_DESKTOP();
    TestWindow editor(TestWindow::Toolkit::gtk, { "--class", "ZorvikMenuEditor", "--title", "notes.txt", "--menus", "8",
                                                  "--editable" });
    ASSERT_TRUE(editor.start()) << editor.errorString().toStdString();
    ASSERT_TRUE(editor.command(QStringLiteral("focus text")));
    RecordingApp app([](UserDefaults& defaults) { defaults.setBool(QStringLiteral("captureAppContent"), true); });
    const double since = now();

    // At the end of the document, as a user types there.
    QProcess::execute(QStringLiteral("xdotool"), { "key", "ctrl+End", "Return" });
    QProcess::execute(QStringLiteral("xdotool"), { "type", "--delay", "20", "Typed into the editor ZORVIK-TYPED-LINE" });
    const auto contents = [&] {
        QStringList texts;
        for (const Row& row : app.rows(since))
            if (row.kind == QStringLiteral("content_changed") && row.application == QStringLiteral("zorvikmenueditor"))
                texts.append(row.payload);
        return texts;
    };
    // Read again at most every 10 s while the window stays in front.
    EXPECT_TRUE(waitUntil(
        [&] {
            if (!contents().filter(QStringLiteral("ZORVIK-TYPED-LINE")).isEmpty())
                return true;
            spin(500);
            return false;
        },
        30000))
        << contents().join(QLatin1Char('\n')).left(2000).toStdString();
    EXPECT_TRUE(app.terminate());

    const QStringList stored = contents();
    ASSERT_FALSE(stored.isEmpty());
    for (const QString& text : stored) {
        EXPECT_TRUE(text.contains(QStringLiteral("ZORVIK-TEST-TEXT"))) << text.left(2000).toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Closed menu"))) << text.left(2000).toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Closed submenu"))) << text.left(2000).toStdString();
    }
}

/// The X window of the test window in front.
quint32 frontWindow(XClient& x)
{
    quint32 window = 0;
    waitUntil([&] { return (window = x.activeWindow()) != 0; }, 5000);
    return window;
}

// Other clients and older toolkits set titles as Latin-1 STRING or as
// COMPOUND_TEXT rather than UTF8_STRING: each is recorded with its title.
TEST(RecordingDesktop, TitlesSetAsStringAndCompoundTextAreRecorded)
{
    ZORVIK_REQUIRE_DESKTOP();
    auto mail = window(QStringLiteral("ZorvikMail"), QStringLiteral("Inbox"));
    ASSERT_TRUE(mail);
    ASSERT_TRUE(mail->command(QStringLiteral("focus edit")));
    XClient x;
    const quint32 id = frontWindow(x);
    ASSERT_NE(id, 0u);
    RecordingApp app;
    const double since = now();

    x.setTextProperty(id, "_NET_WM_NAME", "STRING", QByteArray("alpha four caf\xe9"));
    spin(3000);
    x.setTextProperty(id, "_NET_WM_NAME", "COMPOUND_TEXT", QByteArray("\x1b-Abeta \xe9t\xe9 \x1b%G\xe6\xa0\x87\x1b%@"));
    spin(3000);
    // A title only in WM_NAME once _NET_WM_NAME is gone.
    x.setTextProperty(id, "_NET_WM_NAME", "COMPOUND_TEXT", QByteArray("\x1b$(B\x30\x21"));
    x.setTextProperty(id, "WM_NAME", "STRING", QByteArray("gamma legacy"));
    spin(3000);
    EXPECT_TRUE(app.terminate());

    const QStringList titles { "alpha four café", "beta été 标", "gamma legacy" };
    EXPECT_EQ(summary(app.rows(since), titles),
              (QStringList { "window_changed zorvikmail alpha four café", "window_changed zorvikmail beta été 标",
                             "window_changed zorvikmail gamma legacy" }));
}

// A program that stops answering (SIGSTOP for 7 s) leaves no row behind: no
// blank window change while it is stopped, no repeat of its title after.
TEST(RecordingDesktop, AStoppedAndResumedWindowRecordsNothingNew)
{
    ZORVIK_REQUIRE_DESKTOP();
    auto mail = window(QStringLiteral("ZorvikMail"), QStringLiteral("Inbox"));
    ASSERT_TRUE(mail);
    ASSERT_TRUE(mail->command(QStringLiteral("focus edit")));
    RecordingApp app;
    spin(2500);
    const double since = now();
    const pid_t pid = pid_t(mail->processId());
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume { pid };
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    spin(7000);
    ::kill(pid, SIGCONT);
    spin(4000);
    EXPECT_TRUE(app.rows(since).isEmpty()) << summary(app.rows(since), { "Inbox" }).join(QLatin1Char('|')).toStdString();

    // Its changes are followed again once it answers.
    ASSERT_TRUE(mail->command(QStringLiteral("title After the pause")));
    spin(3000);
    EXPECT_TRUE(app.terminate());
    EXPECT_EQ(summary(app.rows(since), { "Inbox", "After the pause" }),
              (QStringList { "window_changed zorvikmail After the pause" }));
}

// The display going dark (the X server blanks it; DPMS where the server has
// it) ends the capture span as "display asleep"; nothing is recorded until it
// lights up again.
TEST(RecordingDesktop, ABlankDisplayEndsTheCaptureSpanAsDisplayAsleep)
{
    ZORVIK_REQUIRE_DESKTOP();
    auto mail = window(QStringLiteral("ZorvikMail"), QStringLiteral("Inbox"));
    auto notes = window(QStringLiteral("ZorvikNotes"), QStringLiteral("Notes"));
    ASSERT_TRUE(mail && notes);
    ASSERT_TRUE(mail->command(QStringLiteral("focus edit")));
    XClient x;
    RecordingApp app;
    struct Light {
        XClient& x;
        ~Light() { x.blankScreen(false); }
    } light { x };

    x.blankScreen(true);
    spin(500);
    const double dark = now();
    ASSERT_TRUE(notes->command(QStringLiteral("title Written in the dark")));
    ASSERT_TRUE(notes->command(QStringLiteral("focus edit")));
    spin(3000);
    const double lit = now();
    x.blankScreen(false);
    spin(3000);
    EXPECT_TRUE(app.terminate());

    const QString spans = app.query(QStringLiteral("SELECT end_reason FROM capture_spans ORDER BY started_at"));
    EXPECT_TRUE(spans.startsWith(QStringLiteral("displayAsleep"))) << spans.toStdString();
    for (const Row& row : app.rows(dark - 0.1))
        EXPECT_GE(row.at, lit) << row.kind.toStdString() << " recorded while the display was dark";
    EXPECT_EQ(summary(app.rows(lit), { "Written in the dark" }),
              (QStringList { "app_activated zorviknotes Written in the dark" }));
}

void setAccessibilityEnabled(bool enabled)
{
    QDBusMessage set = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Set"));
    set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(enabled));
    QDBusConnection::sessionBus().call(set, QDBus::Block, 2000);
}

TEST(RecordingDesktop, SwitchingAccessibilityOffStopsRecordingWithinTwoSeconds)
{
    ZORVIK_REQUIRE_DESKTOP();
    auto mail = window(QStringLiteral("ZorvikMail"), QStringLiteral("Inbox"));
    ASSERT_TRUE(mail);
    ASSERT_TRUE(mail->command(QStringLiteral("focus edit")));
    RecordingApp app;
    spin(1000);
    const double off = now();
    // Switched on again however the test ends: the setting is the whole session's.
    struct Restore {
        ~Restore() { setAccessibilityEnabled(true); }
    } restore;
    setAccessibilityEnabled(false);
    spin(2500);
    ASSERT_TRUE(mail->command(QStringLiteral("title After the switch")));
    spin(2500);
    EXPECT_TRUE(app.terminate());

    const QStringList spans = app.query(QStringLiteral("SELECT ended_at, end_reason FROM capture_spans"))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(spans.isEmpty());
    const QStringList first = spans.first().split(QLatin1Char('\t'));
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[1], QStringLiteral("permissionMissing"));
    EXPECT_LE(first[0].toDouble() - off, 2.5);
    EXPECT_TRUE(summary(app.rows(off), { "After the switch" }).filter(QStringLiteral("After the switch")).isEmpty());
}

TEST(RecordingDesktop, ExcludedApplicationsAndPrivateWindowsRecordNoTitles)
{
    ZORVIK_REQUIRE_DESKTOP();
    auto vault = window(QStringLiteral("ZorvikVault"), QStringLiteral("Vault secret title"));
    auto browser = window(QStringLiteral("firefox"),
                          QStringLiteral("Hidden page title — Mozilla Firefox Private Browsing"));
    auto notes = window(QStringLiteral("ZorvikNotes"), QStringLiteral("Notes"));
    ASSERT_TRUE(vault && browser && notes);
    ASSERT_TRUE(notes->command(QStringLiteral("focus edit")));
    RecordingApp app([](UserDefaults& defaults) {
        defaults.setValue(QStringLiteral("excludedApplicationIDs"), QStringList { QStringLiteral("zorvikvault") });
    });
    ASSERT_TRUE(vault->command(QStringLiteral("focus edit")));
    spin(2500);
    ASSERT_TRUE(browser->command(QStringLiteral("focus edit")));
    spin(2500);
    ASSERT_TRUE(notes->command(QStringLiteral("focus edit")));
    spin(2500);
    EXPECT_TRUE(app.terminate());

    const QString everything = app.query(QStringLiteral("SELECT app_id, CAST(payload AS TEXT) FROM activity_events"));
    EXPECT_FALSE(everything.contains(QStringLiteral("Vault secret title")));
    EXPECT_FALSE(everything.contains(QStringLiteral("zorvikvault")));
    EXPECT_FALSE(everything.contains(QStringLiteral("Hidden page title")));
    EXPECT_TRUE(everything.contains(QStringLiteral("zorviknotes")));
}

TEST(RecordingDesktop, KilledMidRecordingLeavesAnOpenableDatabase)
{
    ZORVIK_REQUIRE_DESKTOP();
    auto mail = window(QStringLiteral("ZorvikMail"), QStringLiteral("Inbox"));
    auto notes = window(QStringLiteral("ZorvikNotes"), QStringLiteral("Notes"));
    ASSERT_TRUE(mail && notes);
    ASSERT_TRUE(mail->command(QStringLiteral("focus edit")));
    RecordingApp app;
    spin(1000);
    ASSERT_TRUE(notes->command(QStringLiteral("focus edit")));
    spin(3000);
    const QList<Row> before = app.rows();
    ASSERT_FALSE(before.isEmpty()) << "nothing was committed while recording";
    ASSERT_TRUE(mail->command(QStringLiteral("focus edit")));
    spin(300);
    app.killHard();

    EXPECT_EQ(app.query(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    const QList<Row> after = app.rows();
    ASSERT_GE(after.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].payload, before[i].payload);

    // The next start closes the span the kill left open.
    app.start();
    EXPECT_TRUE(app.terminate());
    EXPECT_EQ(app.query(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_GE(app.rows().size(), before.size());
}

// A Wayland session: the app and both toolkits' windows on a Wayland
// compositor, the window in front known from the accessibility bus alone.
TEST(RecordingDesktop, WaylandWindowsAreRecordedFromTheAccessibilityBus)
{
    ZORVIK_REQUIRE_DESKTOP();
    WaylandCompositor compositor;
    ASSERT_TRUE(compositor.start()) << compositor.errorString().toStdString();
    const QProcessEnvironment wayland = compositor.clientEnvironment();
    TestWindow gtk(TestWindow::Toolkit::gtk, { "--class", "ZorvikWaylandGtk", "--title", "Wayland GTK" }, wayland);
    ASSERT_TRUE(gtk.start()) << gtk.errorString().toStdString();
    const double since = now();
    // The app itself runs on whichever platform Qt picks for a Wayland session.
    QProcessEnvironment session = wayland;
    session.remove(QStringLiteral("QT_QPA_PLATFORM"));
    session.remove(QStringLiteral("GDK_BACKEND"));
    RecordingApp app([](UserDefaults& defaults) { defaults.setBool(QStringLiteral("captureAppContent"), true); },
                     session);
    spin(1000);

    TestWindow qt(TestWindow::Toolkit::qt, { "--class", "ZorvikWaylandQt", "--title", "Wayland Qt" }, wayland);
    ASSERT_TRUE(qt.start()) << qt.errorString().toStdString();
    spin(3500);
    for (const char* title : { "Draft 1", "Draft 2", "Draft 3" }) {
        ASSERT_TRUE(qt.command(QStringLiteral("title ") + QString::fromUtf8(title)));
        spin(50);
    }
    spin(4500);
    // Closing the window in front gives the front back to the GTK window; the
    // program behind it lingers a while without its window, as a slow exit does.
    ASSERT_TRUE(qt.command(QStringLiteral("hide")));
    spin(1500);
    qt.quit();
    spin(3500);
    ASSERT_TRUE(gtk.command(QStringLiteral("title GTK renamed")));
    spin(4500);
    ASSERT_TRUE(gtk.command(QStringLiteral("focus password")));
    spin(3500);
    EXPECT_TRUE(app.terminate());

    const QStringList titles { "Wayland GTK", "Wayland Qt", "Draft 1", "Draft 2", "Draft 3", "GTK renamed" };
    const QList<Row> rows = app.rows(since);
    QList<Row> changes;
    for (const Row& row : rows) {
        if (row.kind == QStringLiteral("app_activated") || row.kind == QStringLiteral("window_changed"))
            changes.append(row);
    }
    EXPECT_EQ(summary(changes, titles),
              (QStringList { "app_activated zorvikwaylandgtk Wayland GTK", "app_activated zorvikwaylandqt Wayland Qt",
                             "window_changed zorvikwaylandqt Draft 3", "app_activated zorvikwaylandgtk Wayland GTK",
                             "window_changed zorvikwaylandgtk GTK renamed",
                             // The focused password field hides the title.
                             "window_changed zorvikwaylandgtk " }));
    QSet<QString> withText;
    for (const Row& row : rows) {
        if (row.kind == QStringLiteral("content_changed") && row.payload.contains(QStringLiteral("ZORVIK-TEST-TEXT")))
            withText.insert(row.application);
    }
    EXPECT_EQ(withText, (QSet<QString> { QStringLiteral("zorvikwaylandgtk"), QStringLiteral("zorvikwaylandqt") }));
    const QString everything = app.query(QStringLiteral("SELECT CAST(payload AS TEXT) FROM activity_events"));
    EXPECT_FALSE(everything.contains(QStringLiteral("hunter2-zorvik-secret")));
}

/// Short-lived programs, one after another: each opens its window, which takes
/// the front, and quits 0.1 to 1 s after it started; a new one starts every
/// 150 ms, so a few live at once. Three in four are GTK programs, whose bridge
/// gives each a bus connection of its own. The accessibility layer meets every
/// one of them and loses it again.
void runShortLivedWindows(int rounds, const QProcessEnvironment& environment)
{
    struct Round {
        std::unique_ptr<QProcess> process;
        qint64 quitAt;
        bool asked = false;
    };
    QProcessEnvironment merged = QProcessEnvironment::systemEnvironment();
    merged.insert(environment);
    std::vector<Round> alive;
    QElapsedTimer clock;
    clock.start();
    for (int started = 0; started < rounds || !alive.empty();) {
        const qint64 elapsed = clock.elapsed();
        if (started < rounds && elapsed >= started * 150) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(merged);
            process->setStandardOutputFile(QProcess::nullDevice());
            process->setStandardErrorFile(QProcess::nullDevice());
            const bool gtk = started % 4 != 3;
            process->start(QStringLiteral(ZORVIK_BIN_DIR "/") + (gtk ? "zorvik-test-window-gtk" : "zorvik-test-window-qt"),
                           { QStringLiteral("--class"), gtk ? QStringLiteral("ZorvikBriefGtk") : QStringLiteral("ZorvikBriefQt"),
                             QStringLiteral("--title"), QStringLiteral("Brief %1").arg(started) });
            alive.push_back({ std::move(process), elapsed + 100 + (started % 10) * 100 });
            ++started;
        }
        for (auto it = alive.begin(); it != alive.end();) {
            if (!it->asked && elapsed >= it->quitAt) {
                it->process->write("quit\n");
                it->process->closeWriteChannel();
                it->asked = true;
            }
            if (it->process->state() == QProcess::NotRunning) {
                it = alive.erase(it);
                continue;
            }
            // A program that has not answered its quit within 5 s is ended.
            if (it->asked && elapsed >= it->quitAt + 5000) {
                it->process->kill();
                it->process->waitForFinished(2000);
            }
            ++it;
        }
        spin(10);
    }
}

// 200 programs that come and go within a second while the app records: the
// app stays up through all of them and still records, on X11 and on Wayland.
TEST(RecordingDesktop, ProgramsComingAndGoingQuicklyDoNotCrashTheRecorder)
{
    ZORVIK_REQUIRE_DESKTOP();
    for (const bool onWayland : { false, true }) {
        SCOPED_TRACE(onWayland ? "Wayland" : "X11");
        WaylandCompositor compositor;
        QProcessEnvironment windows;
        QProcessEnvironment session;
        if (onWayland) {
            ASSERT_TRUE(compositor.start()) << compositor.errorString().toStdString();
            windows = compositor.clientEnvironment();
            session = windows;
            session.remove(QStringLiteral("QT_QPA_PLATFORM"));
            session.remove(QStringLiteral("GDK_BACKEND"));
        }
        // Content capture walks every window it meets: the most traffic with each program.
        RecordingApp app([](UserDefaults& defaults) { defaults.setBool(QStringLiteral("captureAppContent"), true); },
                         session);
        const double since = now();
        runShortLivedWindows(200, windows);
        spin(500);
        EXPECT_TRUE(app.isRunning()) << "the app ended while programs came and went";
        EXPECT_FALSE(app.rows(since).isEmpty()) << "nothing was recorded of the programs";
        EXPECT_TRUE(app.terminate());
    }
}

/// A Wayland session on a compositor with a seat, the app on it too.
struct WaylandSession {
    WaylandCompositor compositor;
    QProcessEnvironment windows;
    QProcessEnvironment app;

    bool start()
    {
        if (!compositor.start())
            return false;
        windows = compositor.clientEnvironment();
        app = windows;
        app.remove(QStringLiteral("QT_QPA_PLATFORM"));
        app.remove(QStringLiteral("GDK_BACKEND"));
        return true;
    }
};

/// Waits (reading the database now and then) until the summary of the rows
/// since `since` holds `wanted`.
bool waitForRow(const RecordingApp& app, double since, const QStringList& titles, const QString& wanted,
                int milliseconds = 10000)
{
    return waitUntil(
        [&] {
            if (summary(app.rows(since), titles).contains(wanted))
                return true;
            spin(200);
            return false;
        },
        milliseconds);
}

// Qt announces no title change on Wayland: the title is read again every 2 s,
// and a burst read halfway keeps only its last title.
TEST(RecordingDesktop, WaylandTitlesReadAgainKeepOnlyTheLastOfABurst)
{
    ZORVIK_REQUIRE_DESKTOP();
    WaylandSession wayland;
    ASSERT_TRUE(wayland.start()) << wayland.compositor.errorString().toStdString();
    TestWindow qt(TestWindow::Toolkit::qt, { "--class", "ZorvikBudget", "--title", "Budget sheet 1" },
                  wayland.windows);
    ASSERT_TRUE(qt.start()) << qt.errorString().toStdString();
    RecordingApp app({}, wayland.app);
    QStringList titles;
    for (int sheet = 1; sheet <= 11; ++sheet)
        titles.append(QStringLiteral("Budget sheet %1").arg(sheet));
    ASSERT_TRUE(waitForRow(app, 0, titles, QStringLiteral("app_activated zorvikbudget Budget sheet 1")));
    const double since = now();

    // Two bursts of five titles over 1.8 s each.
    for (const int first : { 2, 7 }) {
        for (int sheet = first; sheet < first + 5; ++sheet) {
            ASSERT_TRUE(qt.command(QStringLiteral("title Budget sheet %1").arg(sheet)));
            spin(450);
        }
        const QString last = QStringLiteral("window_changed zorvikbudget Budget sheet %1").arg(first + 4);
        ASSERT_TRUE(waitForRow(app, since, titles, last));
    }
    spin(2500);
    EXPECT_TRUE(app.terminate());
    EXPECT_EQ(summary(app.rows(since), titles),
              (QStringList { "window_changed zorvikbudget Budget sheet 6",
                             "window_changed zorvikbudget Budget sheet 11" }));
}

// A window losing the front drops its focus before it is deactivated: read in
// between, it shows no title, which is no change of its record.
TEST(RecordingDesktop, AWaylandWindowWithoutFocusKeepsItsRecord)
{
    ZORVIK_REQUIRE_DESKTOP();
    WaylandSession wayland;
    ASSERT_TRUE(wayland.start()) << wayland.compositor.errorString().toStdString();
    TestWindow gtk(TestWindow::Toolkit::gtk, { "--class", "ZorvikLedger", "--title", "Ledger" }, wayland.windows);
    ASSERT_TRUE(gtk.start()) << gtk.errorString().toStdString();
    RecordingApp app({}, wayland.app);
    const QStringList titles { "Ledger", "Summary" };
    ASSERT_TRUE(waitForRow(app, 0, titles, QStringLiteral("app_activated zorvikledger Ledger")));

    ASSERT_TRUE(gtk.command(QStringLiteral("unfocus")));
    spin(3000);
    TestWindow qt(TestWindow::Toolkit::qt, { "--class", "ZorvikSummary", "--title", "Summary" }, wayland.windows);
    ASSERT_TRUE(qt.start()) << qt.errorString().toStdString();
    ASSERT_TRUE(waitForRow(app, 0, titles, QStringLiteral("app_activated zorviksummary Summary")));
    ASSERT_TRUE(qt.command(QStringLiteral("unfocus")));
    spin(3000);
    EXPECT_TRUE(app.terminate());
    EXPECT_EQ(summary(app.rows(), titles), (QStringList { "app_activated zorvikledger Ledger",
                                                          "app_activated zorviksummary Summary" }));
}

} // namespace
} // namespace zorvik::test
