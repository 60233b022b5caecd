#include "AIError.h"
#include "EvidenceLedger.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

using namespace zorvik;

namespace {

std::optional<AIError::Case> failure(const std::function<void()>& body)
{
    try {
        body();
    } catch (const AIError& error) {
        return error.errorCase();
    }
    return std::nullopt;
}

AIHistoryRecord record(const QString& id, const std::optional<QString>& content = std::nullopt)
{
    AIHistoryRecord r;
    r.id = id;
    r.timestamp = QStringLiteral("2026-03-01T08:05:09Z");
    r.app = QStringLiteral("Editor");
    r.applicationID = QStringLiteral("org.example.editor");
    r.kind = QStringLiteral("content_changed");
    r.content = content;
    return r;
}

QStringList ids(const QList<AIHistoryRecord>& records)
{
    QStringList list;
    for (const AIHistoryRecord& r : records)
        list.append(r.id);
    return list;
}

/// A one-record result of exactly `bytes` bytes.
AIHistoryRecord sized(const QString& id, qint64 bytes)
{
    const qint64 base = EvidenceLedger::encodedSize({ record(id, QString()) });
    return record(id, QString(bytes - base, u'a'));
}

} // namespace

TEST(EvidenceLedger, aRecordShownAgainReplacesItsCopyAndKeepsItsPosition)
{
    EvidenceLedger ledger;
    ledger.accept({ record("B", "short"), record("A", "short") });
    ledger.accept({});
    ledger.accept({ record("C"), record("A", "the longer copy from get"), record("A", "the latest copy") });
    EXPECT_EQ(ids(ledger.records()), QStringList({ "B", "A", "C" }));
    EXPECT_EQ(ledger.records()[1].content, QStringLiteral("the latest copy"));
    EXPECT_EQ(ledger.successfulQueries(), 3);
    // The empty result costs the two bytes of "[]"; bytes are compact JSON with sorted keys.
    const qint64 expected = EvidenceLedger::encodedSize({ record("B", "short"), record("A", "short") }) + 2
        + EvidenceLedger::encodedSize(
            { record("C"), record("A", "the longer copy from get"), record("A", "the latest copy") });
    EXPECT_EQ(ledger.bytes(), expected);
    EXPECT_EQ(EvidenceLedger::encodedSize({ record("X") }),
              QByteArray(R"([{"app":"Editor","applicationID":"org.example.editor","contentTruncated":false,)"
                         R"("id":"X","kind":"content_changed","timestamp":"2026-03-01T08:05:09Z"}])")
                  .size());
}

TEST(EvidenceLedger, aRefusedResultChangesNothing)
{
    EvidenceLedger ledger;
    ledger.accept({ record("A", "first") });
    const qint64 bytes = ledger.bytes();

    QList<AIHistoryRecord> twentyOne;
    for (int i = 0; i < 21; ++i)
        twentyOne.append(record(QStringLiteral("R%1").arg(i)));
    const QList<QList<AIHistoryRecord>> refused {
        twentyOne,
        { record("B"), sized("C", EvidenceLedger::maximumBytes - bytes) }, // over by the first record
        { record("D"), record(QString()) },
        { record("E"), record(QString(201, u'x')) },
        { record("A", "a replacement that must not land"), record(QString(201, u'x')) },
    };
    for (const QList<AIHistoryRecord>& result : refused) {
        EXPECT_EQ(failure([&] { ledger.accept(result); }), AIError::Case::contextLimit) << result.size();
        EXPECT_EQ(ledger.bytes(), bytes);
        EXPECT_EQ(ledger.successfulQueries(), 1);
        EXPECT_EQ(ids(ledger.records()), QStringList({ "A" }));
        EXPECT_EQ(ledger.records()[0].content, QStringLiteral("first"));
    }
    // The refusal is the caller's to record; the ledger holds no failure by itself.
    EXPECT_FALSE(ledger.failure());

    // Twenty records and an ID of 200 characters are allowed.
    EXPECT_EQ(failure([&] { ledger.accept(twentyOne.mid(1)); }), std::nullopt);
    EXPECT_EQ(failure([&] { ledger.accept({ record(QString(200, u'x')) }); }), std::nullopt);
}

TEST(EvidenceLedger, exactlyOneHundredTwentyThousandBytesAreAllowed)
{
    EvidenceLedger ledger;
    ledger.accept({ sized("A", 60000) });
    EXPECT_EQ(failure([&] { ledger.accept({ sized("B", 60001) }); }), AIError::Case::contextLimit);
    EXPECT_EQ(failure([&] { ledger.accept({ sized("B", 60000) }); }), std::nullopt);
    EXPECT_EQ(ledger.bytes(), EvidenceLedger::maximumBytes);
    EXPECT_EQ(failure([&] { ledger.accept({}); }), AIError::Case::contextLimit);
    EXPECT_EQ(ids(ledger.records()), QStringList({ "A", "B" }));

    // An agent-context result over the budget holds the failure.
    const ContextToolResult read { QStringLiteral("read"), {}, std::nullopt };
    EXPECT_EQ(failure([&] { ledger.acceptContext(read); }), AIError::Case::contextLimit);
    EXPECT_EQ(ledger.failure(), AIError(AIError::Case::contextLimit));
    EXPECT_TRUE(ledger.contextOperations().isEmpty());
    EXPECT_EQ(failure([&] { ledger.beginCall(); }), AIError::Case::contextLimit);
}

TEST(EvidenceLedger, contextResultsCountTheirJsonAndKeepTheirOrder)
{
    EvidenceLedger ledger;
    AgentDocument memory { AgentDocumentKind::memory, QStringLiteral("likes tea"), 3, 800000000.5 };
    const ContextToolResult read { QStringLiteral("read"), { memory }, std::nullopt };
    const ContextToolResult failed { QStringLiteral("update"), {}, QStringLiteral("conflict") };
    ledger.acceptContext(read);
    ledger.acceptContext(failed);
    EXPECT_EQ(ledger.contextOperations(), QList<ContextToolResult>({ read, failed }));
    EXPECT_EQ(ledger.bytes(), QByteArray(R"({"documents":[],"error":"conflict","operation":"update"})").size()
                  + EvidenceLedger::encodedSize(read));
    EXPECT_EQ(ledger.successfulQueries(), 0);
    EXPECT_TRUE(ledger.records().isEmpty());
    EXPECT_FALSE(ledger.failure());
}

TEST(EvidenceLedger, callsStopAtTwentyFourAndAtTheFirstRecordedFailure)
{
    EvidenceLedger ledger;
    for (int i = 0; i < 24; ++i)
        ledger.beginCall();
    EXPECT_EQ(failure([&] { ledger.beginCall(); }), AIError::Case::contextLimit);
    EXPECT_EQ(ledger.calls(), 24);
    // The 25th refusal records nothing by itself.
    EXPECT_FALSE(ledger.failure());

    EvidenceLedger failing;
    failing.beginCall();
    failing.recordFailure(AIError(AIError::Case::historyChanged));
    failing.recordFailure(AIError(AIError::Case::contextLimit));
    EXPECT_EQ(failing.failure(), AIError(AIError::Case::historyChanged));
    EXPECT_EQ(failure([&] { failing.beginCall(); }), AIError::Case::historyChanged);
    EXPECT_EQ(failing.calls(), 1);
    // A call begun before the failure may still have its result entered.
    failing.accept({ record("A") });
    EXPECT_EQ(ids(failing.records()), QStringList({ "A" }));
}

TEST(EvidenceLedger, parallelCallsAreCountedOnce)
{
    EvidenceLedger ledger;
    std::atomic<int> admitted { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                if (!failure([&] { ledger.beginCall(); })) {
                    ++admitted;
                    ledger.accept({ record(QStringLiteral("T%1-%2").arg(t).arg(i)), record("shared") });
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(admitted.load(), 24);
    EXPECT_EQ(ledger.successfulQueries(), 24);
    EXPECT_EQ(ledger.records().size(), 25);
    EXPECT_EQ(ledger.records().count(record("shared")), 1);
}
