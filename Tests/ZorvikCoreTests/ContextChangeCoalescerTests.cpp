#include "ContextChangeCoalescer.h"

#include "Clock.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

ActivityContext context(const QString& application, std::optional<QString> title)
{
    return ActivityContext { .applicationID = "org.example." + application.toLower(),
                             .applicationName = application,
                             .windowTitle = std::move(title) };
}

// Plays the recorder's part: observations at the clocks' times, and a settle
// step that flushes once the quiet period has passed since the last one.
class CoalescerRoad : public ::testing::Test {
protected:
    ManualClock wall { 1700000000.0 };
    ManualClock uptime { 5000.0 };
    ContextChangeCoalescer coalescer;
    std::optional<double> settleAt;
    QList<ActivityEvent> recorded;

    // Returns how many events the observation itself gave.
    qsizetype observe(ActivityKind kind, const ActivityContext& context, bool newWindow)
    {
        const QList<ActivityEvent> events = coalescer.observe(kind, context, newWindow, wall.now(), uptime.now());
        EXPECT_LE(events.size(), 1);
        recorded += events;
        settleAt = uptime.now() + ContextChangeCoalescer::quietPeriod;
        return events.size();
    }

    void wait(double seconds)
    {
        const double target = uptime.now() + seconds;
        if (settleAt && *settleAt <= target) {
            pass(*settleAt - uptime.now());
            settleAt.reset();
            if (std::optional<ActivityEvent> event = coalescer.flush())
                recorded.append(*event);
        }
        pass(target - uptime.now());
    }

    void pass(double seconds)
    {
        wall.advance(seconds);
        uptime.advance(seconds);
    }
};

TEST_F(CoalescerRoad, ActivationThenWindowChangeIsOneActivationWithTheWindow)
{
    const Instant activatedAt = wall.now();
    EXPECT_EQ(observe(ActivityKind::appActivated, context("Mail", std::nullopt), false), 0);
    EXPECT_TRUE(coalescer.isPending());
    wait(0.4);
    EXPECT_EQ(observe(ActivityKind::windowChanged, context("Mail", QStringLiteral("Inbox")), true), 0);
    wait(1.9);
    EXPECT_TRUE(recorded.isEmpty());
    wait(0.2);

    ASSERT_EQ(recorded.size(), 1);
    const ActivityEvent& event = recorded.front();
    EXPECT_EQ(event.kind, ActivityKind::appActivated);
    EXPECT_EQ(event.context, context("Mail", QStringLiteral("Inbox")));
    EXPECT_EQ(event.occurredAt, activatedAt);
    EXPECT_EQ(event.count, 1);
    EXPECT_FALSE(event.endedAt || event.targetRole || event.shortcut || event.note || event.content || event.appshot);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(event.id)
                    .hasMatch())
        << event.id.toStdString();
    EXPECT_FALSE(coalescer.isPending());
}

TEST_F(CoalescerRoad, TitleChangingEverySecondGivesOneChangeAfterTenSeconds)
{
    const Instant openedAt = wall.now();
    observe(ActivityKind::windowChanged, context("Player", QStringLiteral("0:00")), true);
    for (int second = 1; second < 10; ++second) {
        wait(1.0);
        EXPECT_EQ(observe(ActivityKind::windowChanged, context("Player", QStringLiteral("0:%1").arg(second)), false), 0)
            << second;
    }
    wait(1.0);
    EXPECT_EQ(observe(ActivityKind::windowChanged, context("Player", QStringLiteral("0:10")), false), 1);
    EXPECT_FALSE(coalescer.isPending());
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded.front().kind, ActivityKind::windowChanged);
    EXPECT_EQ(recorded.front().context.windowTitle, QStringLiteral("0:10"));
    EXPECT_EQ(recorded.front().occurredAt, openedAt);

    // The next change opens a new pending change, recorded once things settle.
    wait(1.0);
    const Instant reopenedAt = wall.now();
    EXPECT_EQ(observe(ActivityKind::windowChanged, context("Player", QStringLiteral("0:11")), false), 0);
    EXPECT_TRUE(coalescer.isPending());
    wait(5.0);
    ASSERT_EQ(recorded.size(), 2);
    EXPECT_EQ(recorded.back().context.windowTitle, QStringLiteral("0:11"));
    EXPECT_EQ(recorded.back().occurredAt, reopenedAt);
}

TEST_F(CoalescerRoad, AnotherWindowOrActivationReturnsThePendingChangeAtOnce)
{
    observe(ActivityKind::windowChanged, context("Editor", QStringLiteral("one.txt")), true);
    wait(0.5);
    EXPECT_EQ(observe(ActivityKind::windowChanged, context("Editor", QStringLiteral("two.txt")), true), 1);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded.back().context.windowTitle, QStringLiteral("one.txt"));
    EXPECT_TRUE(coalescer.isPending());

    wait(0.5);
    EXPECT_EQ(observe(ActivityKind::appActivated, context("Mail", QStringLiteral("Inbox")), false), 1);
    EXPECT_EQ(recorded.back().context.windowTitle, QStringLiteral("two.txt"));
    EXPECT_EQ(recorded.back().kind, ActivityKind::windowChanged);

    // An activation also ends a pending activation.
    wait(0.5);
    EXPECT_EQ(observe(ActivityKind::appActivated, context("Editor", QStringLiteral("two.txt")), false), 1);
    EXPECT_EQ(recorded.back().kind, ActivityKind::appActivated);
    EXPECT_EQ(recorded.back().context.applicationName, QStringLiteral("Mail"));
    wait(3.0);
    ASSERT_EQ(recorded.size(), 4);
    EXPECT_EQ(recorded.back().context, context("Editor", QStringLiteral("two.txt")));
}

TEST_F(CoalescerRoad, AChangeThatOnlyAltersTitleDecorationIsDropped)
{
    const QList<QString> decorated = {
        QStringLiteral("(3) Inbox - Mail"),
        QString::fromUtf8("● Inbox - Mail"),
        QStringLiteral("Inbox - Mail - Audio playing"),
        QStringLiteral("  Inbox   - Mail "),
    };
    observe(ActivityKind::windowChanged, context("Mail", QStringLiteral("Inbox - Mail")), true);
    wait(3.0);
    ASSERT_EQ(recorded.size(), 1);
    for (const QString& title : decorated) {
        observe(ActivityKind::windowChanged, context("Mail", title), true);
        wait(3.0);
        EXPECT_EQ(recorded.size(), 1) << title.toStdString();
    }
    // Dropped at the maximum delay too, leaving nothing pending.
    observe(ActivityKind::windowChanged, context("Mail", QStringLiteral("(4) Inbox - Mail")), true);
    pass(ContextChangeCoalescer::maximumDelay);
    EXPECT_EQ(observe(ActivityKind::windowChanged, context("Mail", QStringLiteral("(5) Inbox - Mail")), false), 0);
    EXPECT_FALSE(coalescer.isPending());

    // A different title, application or a title that disappears is recorded.
    observe(ActivityKind::windowChanged, context("Mail", QStringLiteral("Sent - Mail")), true);
    wait(3.0);
    observe(ActivityKind::windowChanged, context("Mail", std::nullopt), true);
    wait(3.0);
    observe(ActivityKind::windowChanged, ActivityContext { "org.example.other", "Mail", std::nullopt }, true);
    wait(3.0);
    EXPECT_EQ(recorded.size(), 4);
    // An activation is never dropped, even of the context recorded last.
    observe(ActivityKind::appActivated, ActivityContext { "org.example.other", "Mail", std::nullopt }, false);
    wait(3.0);
    EXPECT_EQ(recorded.size(), 5);
}

TEST_F(CoalescerRoad, ResetForgetsTheLastContextAndAnEmptyFlushKeepsIt)
{
    observe(ActivityKind::windowChanged, context("Mail", QStringLiteral("Inbox")), true);
    wait(3.0);
    ASSERT_EQ(recorded.size(), 1);

    EXPECT_FALSE(coalescer.flush());
    observe(ActivityKind::windowChanged, context("Mail", QStringLiteral("(1) Inbox")), true);
    wait(3.0);
    EXPECT_EQ(recorded.size(), 1);

    // A pending change is forgotten, and the same context counts as new.
    observe(ActivityKind::windowChanged, context("Mail", QStringLiteral("Drafts")), true);
    coalescer.reset();
    EXPECT_FALSE(coalescer.isPending());
    EXPECT_FALSE(coalescer.flush());
    observe(ActivityKind::windowChanged, context("Mail", QStringLiteral("Inbox")), true);
    wait(3.0);
    ASSERT_EQ(recorded.size(), 2);
    EXPECT_EQ(recorded.back().context.windowTitle, QStringLiteral("Inbox"));
}

} // namespace
