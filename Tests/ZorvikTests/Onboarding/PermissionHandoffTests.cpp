#include "Onboarding/PermissionHandoff.h"
#include "Platform/Linux/AtspiBusTrust.h"

#include "TestSupport.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace zorvik::test {
namespace {

struct FakeTrust {
    bool granted = false;
    bool reachesDesktop = true;
    int requests = 0;

    PermissionHandoff::Source source()
    {
        return { [this] { return granted; },
                 [this] {
                     ++requests;
                     return reachesDesktop;
                 } };
    }
};

TEST(PermissionHandoff, OverdueOnlyAfterMoreThanTwelveSecondsOnceTheRequestWentOut)
{
    struct Case {
        bool reachesDesktop;
        double elapsed;
        bool overdue;
    };
    for (const Case& c : { Case { true, 12, false }, Case { true, 12.01, true }, Case { false, 30, false } }) {
        auto clock = std::make_shared<ManualClock>();
        FakeTrust trust;
        trust.reachesDesktop = c.reachesDesktop;
        PermissionHandoff handoff(PermissionHandoff::Kind::accessibility, trust.source(), clock);
        handoff.begin([] { });
        // A request that could not go out is not counted as asked; the wait for a grant still runs.
        EXPECT_EQ(handoff.hasOpenedSettings(), c.reachesDesktop);
        EXPECT_TRUE(handoff.isWaiting());
        clock->advance(c.elapsed);
        EXPECT_EQ(handoff.isOverdue(), c.overdue) << c.elapsed;
        handoff.stop();
        EXPECT_FALSE(handoff.isOverdue());
    }
}

TEST(PermissionHandoff, TheSessionTrustWithoutABusCannotAsk)
{
    // What the onboarding's accessibility request reports when it cannot reach the desktop.
    QTemporaryDir folder;
    AtspiBusTrust trust(QStringLiteral("unix:path=") + folder.filePath(QStringLiteral("no-bus")));
    EXPECT_FALSE(trust.isConnected());
    trust.requestTrust();
    EXPECT_FALSE(trust.isTrusted());
}

TEST(PermissionHandoff, AGrantCallsBackOnceAfterItsTimerStopped)
{
    auto clock = std::make_shared<ManualClock>();
    FakeTrust trust;
    PermissionHandoff handoff(PermissionHandoff::Kind::accessibility, trust.source(), clock);
    int calls = 0;
    bool waitingDuringCall = true;
    handoff.begin([&] {
        ++calls;
        waitingDuringCall = handoff.isWaiting();
    });
    EXPECT_EQ(trust.requests, 1);
    QTest::qWait(700);
    EXPECT_EQ(calls, 0);
    trust.granted = true;
    ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
    QTest::qWait(700);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(waitingDuringCall);
}

TEST(PermissionHandoff, AlreadyGrantedAsksNothingAndStopSuppressesTheCallback)
{
    auto clock = std::make_shared<ManualClock>();
    FakeTrust trust;
    trust.granted = true;
    PermissionHandoff granted(PermissionHandoff::Kind::screenRecording, trust.source(), clock);
    int calls = 0;
    granted.begin([&] { ++calls; });
    EXPECT_EQ(trust.requests, 0);
    EXPECT_FALSE(granted.hasOpenedSettings());
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));

    PermissionHandoff stopped(PermissionHandoff::Kind::accessibility, trust.source(), clock);
    int stoppedCalls = 0;
    stopped.begin([&] { ++stoppedCalls; });
    stopped.stop();
    QTest::qWait(700);
    EXPECT_EQ(stoppedCalls, 0);
}

TEST(PermissionHandoff, TheRelaunchStartsTheNewCopyOnlyAfterTheOldOneExited)
{
    QProcess sleeper;
    sleeper.start(QStringLiteral("/bin/sleep"), { QStringLiteral("0.6") });
    ASSERT_TRUE(sleeper.waitForStarted());
    QTemporaryDir folder;
    const QString marker = folder.filePath(QStringLiteral("started"));
    // "$0" stands in for the app: a script that notes whether the old process is still there.
    const QString script = folder.filePath(QStringLiteral("app.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#!/bin/sh\nif kill -0 %1 2>/dev/null; then echo early > '%2'; else echo after > '%2'; fi\n")
                   .arg(sleeper.processId())
                   .arg(marker)
                   .toUtf8());
    file.close();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), PermissionHandoff::relaunchArguments(script, sleeper.processId()));
    ASSERT_TRUE(sleeper.waitForFinished(5000));
    ASSERT_TRUE(shell.waitForFinished(5000));
    QFile result(marker);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll().trimmed(), "after");
}

} // namespace
} // namespace zorvik::test
