// The first run of the Zorvik program, driven from the first page to done as a
// screen reader user would: through the accessibility tree only.

#include "AppHome.h"
#include "AtspiObjects.h"
#include "DesktopSession.h"
#include "TestSupport.h"
#include "TestWindow.h"

#include "UserDefaults.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <atspi/atspi.h>

#include <csignal>
#include <vector>

namespace {

using zorvik::test::Accessible;
using zorvik::test::applicationOf;
using zorvik::test::spin;
using zorvik::test::takeString;
using zorvik::test::TestWindow;
using zorvik::test::waitUntil;

const QString kProgram = QStringLiteral(ZORVIK_BIN_DIR "/Zorvik");

bool isShowing(AtspiAccessible* object)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(object);
    const bool showing = states && atspi_state_set_contains(states, ATSPI_STATE_SHOWING);
    if (states)
        g_object_unref(states);
    return showing;
}

/// Every showing descendant with `role` (depth first), with its name.
void collect(AtspiAccessible* root, AtspiRole role, std::vector<std::pair<QString, Accessible>>& found, int depth = 0)
{
    if (depth > 24)
        return;
    const gint count = atspi_accessible_get_child_count(root, nullptr);
    for (gint index = 0; index < count; ++index) {
        Accessible child(atspi_accessible_get_child_at_index(root, index, nullptr));
        if (!child || !isShowing(child.get()))
            continue;
        collect(child.get(), role, found, depth + 1);
        if (atspi_accessible_get_role(child.get(), nullptr) == role)
            found.emplace_back(takeString(atspi_accessible_get_name(child.get(), nullptr)), std::move(child));
    }
}

/// The showing push buttons of the app's windows, by name.
std::vector<std::pair<QString, Accessible>> buttons(qint64 pid)
{
    std::vector<std::pair<QString, Accessible>> found;
    if (Accessible app = applicationOf(pid))
        collect(app.get(), ATSPI_ROLE_PUSH_BUTTON, found);
    return found;
}

QStringList buttonNames(qint64 pid)
{
    QStringList names;
    for (const auto& [name, button] : buttons(pid))
        names.append(name);
    return names;
}

/// Invokes the first action ("press") of the showing button named `name`.
bool press(qint64 pid, const QString& name)
{
    for (const auto& [found, button] : buttons(pid)) {
        if (found != name)
            continue;
        AtspiAction* action = atspi_accessible_get_action_iface(button.get());
        if (!action)
            return false;
        GError* error = nullptr;
        const bool done = atspi_action_do_action(action, 0, &error);
        if (error)
            g_error_free(error);
        g_object_unref(action);
        return done;
    }
    return false;
}

/// Waits until a button named `name` shows, then presses it. A page's buttons
/// are made anew on each render, so a press that meets one just replaced looks
/// the button up again.
::testing::AssertionResult pressWhenShown(qint64 pid, const QString& name)
{
    if (!waitUntil([&] { return buttonNames(pid).contains(name); }, 15000))
        return ::testing::AssertionFailure() << "no button \"" << name.toStdString() << "\" among "
                                             << buttonNames(pid).join(QStringLiteral(", ")).toStdString();
    if (!waitUntil([&] { return press(pid, name); }, 3000))
        return ::testing::AssertionFailure() << "\"" << name.toStdString() << "\" could not be pressed";
    return ::testing::AssertionSuccess();
}

QString query(const QString& database, const QString& sql)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), { database, sql });
    sqlite.waitForFinished(10000);
    return QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(OnboardingDesktop, TheWholeFirstRunThroughTheAccessibilityTreeTurnsRecordingOn)
{
    ZORVIK_REQUIRE_DESKTOP();
    ASSERT_EQ(atspi_init() >= 0, true);
    zorvik::test::AppHome home;
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("ZORVIK_LANGUAGE"), QStringLiteral("en"));
    const QString settings = home.settingsPath();
    {
        // A first run: no onboarding yet; the panel's first showing is not part of this test.
        zorvik::UserDefaults defaults(settings);
        defaults.setBool(QStringLiteral("hasShownInitialPopover"), true);
        defaults.setBool(QStringLiteral("captureAppContent"), false);
    }

    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(kProgram, {});
    ASSERT_TRUE(app.waitForStarted(5000));
    const qint64 pid = app.processId();
    auto stop = qScopeGuard([&] {
        if (app.state() == QProcess::Running) {
            ::kill(pid_t(pid), SIGTERM);
            if (!app.waitForFinished(10000))
                app.kill();
        }
    });

    // Every control of the first page is named; the decoration is not in the tree.
    ASSERT_TRUE(waitUntil([&] { return buttonNames(pid).contains(QStringLiteral("Get started")); }, 20000))
        << buttonNames(pid).join(QStringLiteral(", ")).toStdString();
    for (const QString& name : buttonNames(pid))
        EXPECT_FALSE(name.isEmpty()) << "an unnamed button";
    spin(2500); // the intro ends

    ASSERT_TRUE(pressWhenShown(pid, QStringLiteral("Get started")));
    // The session's accessibility is on already, so the step offers to continue; a
    // desktop where it is off offers "Allow", which turns it on.
    ASSERT_TRUE(waitUntil([&] {
        const QStringList names = buttonNames(pid);
        return names.contains(QStringLiteral("Continue")) || names.contains(QStringLiteral("Allow"));
    }, 10000));
    if (buttonNames(pid).contains(QStringLiteral("Allow")))
        ASSERT_TRUE(pressWhenShown(pid, QStringLiteral("Allow")));
    else
        ASSERT_TRUE(pressWhenShown(pid, QStringLiteral("Continue")));
    spin(1200);
    EXPECT_TRUE(buttonNames(pid).contains(QStringLiteral("Back")));

    // Window images need no permission on X11: the next page is the capture step.
    ASSERT_TRUE(pressWhenShown(pid, QStringLiteral("Continue"))); // capture
    spin(600);
    ASSERT_TRUE(pressWhenShown(pid, QStringLiteral("Continue"))); // agent
    spin(600);
    ASSERT_TRUE(pressWhenShown(pid, QStringLiteral("Later")));    // model
    ASSERT_TRUE(waitUntil([&] { return buttonNames(pid).contains(QStringLiteral("Done")); }, 10000));
    EXPECT_FALSE(buttonNames(pid).contains(QStringLiteral("Open Settings"))) << "recording did not start";
    ASSERT_TRUE(press(pid, QStringLiteral("Done")));
    ASSERT_TRUE(waitUntil([&] { return !buttonNames(pid).contains(QStringLiteral("Done")); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return zorvik::UserDefaults(settings).number(QStringLiteral("onboardingVersion")) == 2.0; }, 10000));

    // Recording is on: a window brought to the front is recorded.
    TestWindow window(TestWindow::Toolkit::qt, { "--class", "ZorvikOnboarded", "--title", "After the first run" });
    ASSERT_TRUE(window.start()) << window.errorString().toStdString();
    ASSERT_TRUE(window.command(QStringLiteral("focus edit")));
    const QString database = home.path() + QStringLiteral("/.local/share/Zorvik/activity.sqlite");
    EXPECT_TRUE(waitUntil(
        [&] {
            return query(database, QStringLiteral("SELECT COUNT(*) FROM activity_events WHERE kind = 'app_activated' "
                                                  "AND app_id = 'zorvikonboarded'"))
                .toInt() > 0;
        },
        15000));

    ::kill(pid_t(pid), SIGTERM);
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitCode(), 0);
}
