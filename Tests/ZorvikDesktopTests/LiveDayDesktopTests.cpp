// The live-day screen over the real recorder: what the desktop does shows up
// in the day's timeline while the screen is active.

#include "DesktopSession.h"
#include "TestSupport.h"
#include "TestWindow.h"

#include "Recording/ActivityService.h"
#include "Motion.h"
#include "Timeline/LiveDayViewController.h"
#include "Timeline/TimelineViewController.h"

#include "DiagnosticLog.h"
#include "UserDefaults.h"

#include <QDir>
#include <QElapsedTimer>

namespace zorvik::test {
namespace {

/// The window titles of the timeline's rows, newest first.
QStringList rowTitles(const TimelineViewController& timeline)
{
    QStringList titles;
    for (const TimelineRow& row : timeline.rows())
        if (const ActivityEvent* event = row.eventValue())
            titles.append(event->context.windowTitle.value_or(QString()));
    return titles;
}

TEST(LiveDayDesktop, ATitleChangeShowsInTheRawTimelineWithinTwoAndAHalfSeconds)
{
    ZORVIK_REQUIRE_DESKTOP();
    TestWindow window(TestWindow::Toolkit::qt, { QStringLiteral("--class"), QStringLiteral("ZorvikLiveDay"),
                                                 QStringLiteral("--title"), QStringLiteral("Morning draft") });
    ASSERT_TRUE(window.start()) << window.errorString().toStdString();
    ASSERT_TRUE(window.command(QStringLiteral("focus edit")));

    TemporaryHome home;
    QDir().mkpath(home.path() + QStringLiteral("/log"));
    UserDefaults defaults(home.path() + QStringLiteral("/.config/app.zorvik.mac.conf"));
    defaults.setBool(QString::fromLatin1(ActivityService::recordingEnabledKey), true);
    defaults.setBool(QString::fromLatin1(ActivityService::captureAppContentKey), false);
    DiagnosticLog log(home.path() + QStringLiteral("/log"), DiagnosticLog::kDefaultMaxFileBytes,
                      DiagnosticLog::kDefaultMaxFiles, DiagnosticLog::kDefaultRetentionDays, nullptr, Clock::system());
    // The real recorder of this session and the real store.
    ActivityService activity(false, defaults,
                             QUrl::fromLocalFile(home.path() + QStringLiteral("/.local/share/Zorvik/activity.sqlite")),
                             log, true);
    ASSERT_TRUE(waitUntil([&] { return activity.store() && activity.recorder().isRunning(); }, 10000))
        << activity.recorderStatus().toStdString();

    Motion::setReduceMotionOverride(true);
    struct RestoreMotion {
        ~RestoreMotion() { Motion::setReduceMotionOverride(std::nullopt); }
    } restoreMotion;
    // On today, in raw-event mode (no recap service); shown behind the test
    // window, which keeps the focus.
    LiveDayViewController screen(activity, log);
    screen.setAttribute(Qt::WA_ShowWithoutActivating);
    screen.resize(432, 640);
    screen.setSelectedTab(1);
    screen.setActive(true);
    screen.show();
    ASSERT_TRUE(window.command(QStringLiteral("focus edit")));
    const TimelineViewController& timeline = *screen.timeline();
    ASSERT_TRUE(waitUntil([&] { return rowTitles(timeline).contains(QStringLiteral("Morning draft")); }, 10000))
        << rowTitles(timeline).join(QStringLiteral(" | ")).toStdString();
    ASSERT_FALSE(timeline.summaryDay().has_value());

    // Past the first change's settle: the title change starts a burst of its own.
    QElapsedTimer quiet;
    quiet.start();
    waitUntil([&] { return quiet.hasExpired(2500); }, 3000);
    QElapsedTimer sinceChange;
    sinceChange.start();
    ASSERT_TRUE(window.command(QStringLiteral("title Afternoon review")));
    const bool shown = waitUntil([&] { return rowTitles(timeline).contains(QStringLiteral("Afternoon review")); }, 5000);
    const qint64 took = sinceChange.elapsed();
    EXPECT_TRUE(shown) << rowTitles(timeline).join(QStringLiteral(" | ")).toStdString();
    EXPECT_LE(took, 2500);
    EXPECT_EQ(rowTitles(timeline).value(0), QStringLiteral("Afternoon review"));

    screen.setActive(false);
    activity.shutdown();
}

} // namespace
} // namespace zorvik::test
