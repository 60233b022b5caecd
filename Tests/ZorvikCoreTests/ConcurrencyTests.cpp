#include "CancellationToken.h"
#include "Clock.h"
#include "Dispatch.h"
#include "EventID.h"
#include "JobContext.h"
#include "SerialQueue.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

using namespace zorvik;

namespace {

TEST(SerialQueue, RunsInOrderOnOneThreadAndCarriesTheJobContext)
{
    SerialQueue queue("app.zorvik.test-queue");
    std::vector<int> order;
    std::vector<QVariant> contexts;
    {
        JobContext::Scope scope("operationID", "abc");
        for (int i = 0; i < 100; ++i)
            queue.async([&, i] {
                order.push_back(i);
                contexts.push_back(JobContext::value("operationID"));
            });
    }
    queue.drain();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[size_t(i)], i);
    EXPECT_EQ(contexts.front().toString(), "abc");
    EXPECT_FALSE(JobContext::value("operationID").isValid());
}

TEST(SerialQueue, SyncReturnsResultsAndRethrows)
{
    SerialQueue queue("app.zorvik.test-sync");
    EXPECT_EQ(queue.sync([] { return 42; }), 42);
    EXPECT_THROW(queue.sync([]() -> int { throw CancellationError(); }), CancellationError);
    // Nested sync on the queue itself runs inline instead of deadlocking.
    EXPECT_EQ(queue.sync([&] { return queue.sync([] { return 7; }); }), 7);
    // A throwing async job does not stop the queue.
    queue.async([] { throw std::runtime_error("x"); });
    EXPECT_EQ(queue.sync([] { return 1; }), 1);
}

TEST(Dispatch, ResultsReachTheOwnerThreadAndNotADeletedOwner)
{
    auto owner = std::make_unique<QObject>();
    std::atomic<bool> delivered { false };
    QThread* seenThread = nullptr;
    Dispatch::background([&, target = owner.get()] {
        Dispatch::toOwner(target, [&] {
            seenThread = QThread::currentThread();
            delivered = true;
        });
    });
    ASSERT_TRUE(test::waitUntil([&] { return delivered.load(); }));
    EXPECT_EQ(seenThread, QThread::currentThread());

    std::atomic<bool> late { false };
    std::atomic<bool> queued { false };
    Dispatch::background([&, target = owner.get()] {
        Dispatch::toOwner(target, [&] { late = true; });
        queued = true;
    });
    // Wait without running the event loop, so the delivery is still queued.
    while (!queued.load())
        QThread::yieldCurrentThread();
    owner.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(late.load());
}

TEST(CancellationToken, CopiesShareTheFlag)
{
    CancellationToken token;
    const CancellationToken copy = token;
    EXPECT_NO_THROW(copy.check());
    token.cancel();
    EXPECT_TRUE(copy.isCancelled());
    EXPECT_THROW(copy.check(), CancellationError);
}

TEST(Clock, ManualClockMovesOnlyWhenTold)
{
    ManualClock clock(100);
    clock.advance(2.5);
    EXPECT_DOUBLE_EQ(clock.now(), 102.5);
    EXPECT_GT(Clock::system()->now(), 1.7e9);
}

TEST(EventID, IsAnUpperCaseUUID)
{
    const QString id = EventID::make();
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$")
                    .match(id)
                    .hasMatch())
        << id.toStdString();
    EXPECT_NE(id, EventID::make());
}

} // namespace
