#include "AIError.h"
#include "ActivityStore.h"
#include "AgentDocumentError.h"
#include "Graphemes.h"
#include "ContentSnapshot.h"
#include "EvidenceLedger.h"
#include "HistoryQueryService.h"
#include "Redaction/Redaction.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace zorvik;

namespace {

// 2026-03-01T00:00:00Z, and the fixed range of most services: one day.
constexpr Instant kDay = 1772323200;
constexpr Instant kFrom = kDay;
constexpr Instant kTo = kDay + 86400;
const QString kToken = QStringLiteral("ghp_Zq8vK2mN4pR6tW9yB1dF3hJ5lX7cV0sA2eG4");

std::optional<AIError::Case> failure(const std::function<void()>& body)
{
    try {
        body();
    } catch (const AIError& error) {
        return error.errorCase();
    }
    return std::nullopt;
}

QString repeated(const QString& unit, qsizetype count)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += unit;
    return text;
}

ActivityEvent event(const QString& id, Instant at, const std::optional<QString>& content = std::nullopt,
                    const QString& app = QStringLiteral("org.gnome.TextEditor"),
                    const QString& title = QStringLiteral("notes.md"))
{
    ActivityEvent e { .id = id,
                      .occurredAt = at,
                      .kind = content ? ActivityKind::contentChanged : ActivityKind::windowChanged,
                      .context = { .applicationID = app, .applicationName = QStringLiteral("Text Editor"),
                                   .windowTitle = title },
                      .count = 1 };
    if (content)
        e.content = ContentSnapshot(*content, 1, false, ContentLimits { 1000000, 300 });
    return e;
}

class HistoryQueryServiceTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }

    void open()
    {
        store = std::make_shared<ActivityStore>(
            QUrl::fromLocalFile(QDir(home.path()).filePath(QStringLiteral("activity.sqlite"))),
            ActivityStore::AccessMode::readWrite);
    }

    std::unique_ptr<HistoryQueryService> service(bool includeContent = true,
                                                 std::optional<Instant> notBefore = std::nullopt,
                                                 std::optional<bool> includeAppshots = std::nullopt)
    {
        return std::make_unique<HistoryQueryService>(store, kFrom, kTo, includeContent, includeAppshots,
                                                     store->historyRevision(), notBefore,
                                                     HistoryQueryService::defaultMaximumRange,
                                                     RedactionOptions::secrets);
    }

    QString path() const { return QDir(home.path()).filePath(QStringLiteral("activity.sqlite")); }

    test::TemporaryHome home;
    std::shared_ptr<ActivityStore> store;
    const CancellationToken none;
};

QStringList ids(const QList<AIHistoryRecord>& records)
{
    QStringList list;
    for (const AIHistoryRecord& record : records)
        list.append(record.id);
    return list;
}

} // namespace

TEST_F(HistoryQueryServiceTest, constructionChecksTheRangeAndItsLimit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const double week = HistoryQueryService::defaultMaximumRange;
    struct Case {
        Instant from, to;
        std::optional<Instant> notBefore;
        std::optional<double> maximumRange;
        bool accepted;
    } cases[] = {
        { kFrom, kFrom, {}, {}, false },
        { kFrom, kFrom - 1, {}, {}, false },
        { kFrom, kFrom + week, {}, week, true },
        { kFrom, kFrom + week + 1, {}, week, false },
        { kFrom, kFrom + 100 * week, {}, {}, true },
        { nan, kTo, {}, {}, false },
        { kFrom, infinity, {}, {}, false },
        { kFrom, kTo, nan, {}, false },
        { kFrom, kTo, kTo + 10, {}, true },
        { kFrom, kTo, {}, nan, false },
    };
    for (const Case& c : cases) {
        const auto made = failure([&] {
            HistoryQueryService(store, c.from, c.to, false, {}, 0, c.notBefore, c.maximumRange,
                                RedactionOptions::secrets);
        });
        EXPECT_EQ(made, c.accepted ? std::nullopt : std::optional(AIError::Case::invalidConfiguration))
            << c.from << " " << c.to;
    }
}

TEST_F(HistoryQueryServiceTest, recordsAreMaskedCutAndFollowTheContentFlags)
{
    store->append(event("A", kDay + 10, QStringLiteral("key ") + kToken + QStringLiteral(" ") + repeated("x", 2000),
                        QStringLiteral("org.gnome.TextEditor"), QStringLiteral("token ") + kToken));
    ActivityEvent shot = event("B", kDay + 20, QStringLiteral("appshot text"));
    shot.kind = ActivityKind::appshot;
    shot.appshot = Appshot {};
    store->append(shot);

    const AIHistoryPage page = service()->list({}, {}, {}, 10, none);
    ASSERT_EQ(ids(page.records), QStringList({ "B", "A" }));
    const AIHistoryRecord& record = page.records[1];
    ASSERT_TRUE(record.title && record.content);
    EXPECT_FALSE(record.title->contains(kToken));
    EXPECT_FALSE(record.content->contains(kToken));
    EXPECT_EQ(Redaction::restore(*record.title), QStringLiteral("token ") + kToken);
    EXPECT_TRUE(record.contentTruncated);
    EXPECT_LE(Graphemes::count(*record.content), HistoryQueryService::pageContentLimit);
    // Appshot text follows the content flag when its own flag is absent.
    EXPECT_EQ(page.records[0].content, QStringLiteral("appshot text"));

    // get cuts at 3,000 characters instead.
    const QList<AIHistoryRecord> detail = service()->get({ "A" }, none);
    ASSERT_EQ(detail.size(), 1);
    EXPECT_GT(Graphemes::count(*detail[0].content), HistoryQueryService::pageContentLimit);
    EXPECT_FALSE(detail[0].content->contains(kToken));

    const AIHistoryPage without = service(false)->list({}, {}, {}, 10, none);
    EXPECT_FALSE(without.records[0].content);
    EXPECT_FALSE(without.records[1].content);
    EXPECT_EQ(service(false, {}, true)->list({}, {}, {}, 10, none).records[0].content,
              QStringLiteral("appshot text"));
    // Window text is searched only when it is shown.
    EXPECT_EQ(service(false)->search("appshot", {}, {}, {}, {}, 10, none).records.size(), 0);
    EXPECT_EQ(ids(service()->search("appshot", {}, {}, {}, {}, 10, none).records), QStringList({ "B" }));
}

TEST_F(HistoryQueryServiceTest, listAndSearchKeepToTheRangeAndBoundTheirArguments)
{
    store->append(event("OLD", kFrom - 5));
    store->append(event("E1", kDay + 100, {}, "org.mozilla.firefox", "budget review"));
    store->append(event("E2", kDay + 200, {}, "org.gnome.TextEditor", "budget draft"));
    store->append(event("E3", kDay + 300, {}, "org.gnome.TextEditor", "holiday"));
    store->append(event("LATE", kTo));

    auto s = service();
    EXPECT_EQ(ids(s->list({}, {}, {}, 40, none).records), QStringList({ "E3", "E2", "E1" }));
    EXPECT_EQ(ids(s->list(QStringLiteral("2026-03-01T00:02:00Z"), QStringLiteral("2026-03-01T01:04:00+01:00"), {},
                          40, none).records),
              QStringList({ "E2" }));
    EXPECT_EQ(ids(s->search("budget", {}, {}, {}, {}, 40, none).records), QStringList({ "E2", "E1" }));
    EXPECT_EQ(ids(s->search("budget", {}, {}, QStringLiteral("org.mozilla.firefox"), {}, 40, none).records),
              QStringList({ "E1" }));
    // An empty application text is no filter.
    EXPECT_EQ(ids(s->search("budget", {}, {}, QString(), {}, 40, none).records), QStringList({ "E2", "E1" }));

    // Pages continue through the store's cursor.
    const AIHistoryPage first = s->list({}, {}, {}, 2, none);
    ASSERT_TRUE(first.nextCursor);
    const AIHistoryPage second = s->list({}, {}, first.nextCursor, 2, none);
    EXPECT_EQ(ids(second.records), QStringList({ "E1" }));
    EXPECT_FALSE(second.nextCursor);
    EXPECT_EQ(s->calls(), 7);

    const std::optional<QString> none_;
    struct Case {
        const char* what;
        std::optional<QString> start, end, app, cursor;
        qint64 limit;
    } refused[] = {
        { "start before the range", QStringLiteral("2026-02-28T23:59:59Z"), none_, none_, none_, 10 },
        { "end after the range", none_, QStringLiteral("2026-03-02T00:00:01Z"), none_, none_, 10 },
        { "empty narrowed range", QStringLiteral("2026-03-01T05:00:00Z"), QStringLiteral("2026-03-01T05:00:00Z"),
          none_, none_, 10 },
        { "reversed range", QStringLiteral("2026-03-01T06:00:00Z"), QStringLiteral("2026-03-01T05:00:00Z"), none_,
          none_, 10 },
        { "unparsable start", QStringLiteral("yesterday"), none_, none_, none_, 10 },
        { "limit 0", none_, none_, none_, none_, 0 },
        { "limit 41", none_, none_, none_, none_, 41 },
        { "cursor over 4,096", none_, none_, none_, repeated("c", 4097), 10 },
        { "app over 200", none_, none_, repeated("a", 201), none_, 10 },
    };
    for (const Case& c : refused) {
        auto fresh = service();
        EXPECT_EQ(failure([&] { fresh->search("budget", c.start, c.end, c.app, c.cursor, c.limit, none); }),
                  AIError::Case::invalidConfiguration)
            << c.what;
        if (!c.app) {
            EXPECT_EQ(failure([&] { fresh->list(c.start, c.end, c.cursor, c.limit, none); }),
                      AIError::Case::invalidConfiguration)
                << c.what;
        }
        // Refused arguments still cost an operation, and no bytes.
        EXPECT_EQ(fresh->calls(), c.app ? 1 : 2) << c.what;
        EXPECT_EQ(fresh->remainingBytes(), HistoryQueryService::byteBudget) << c.what;
    }
    // The boundaries that pass: the whole range written out, 40, 4,096 and 200.
    auto edges = service();
    EXPECT_EQ(edges->list(QStringLiteral("2026-03-01T00:00:00Z"), QStringLiteral("2026-03-02T00:00:00Z"), {}, 40,
                          none).records.size(),
              3);
    EXPECT_EQ(failure([&] { edges->search("budget", {}, {}, repeated("a", 200), {}, 40, none); }), std::nullopt);
    // A cursor of 4,096 characters passes the bound and reaches the store, which refuses it.
    EXPECT_THROW(edges->list({}, {}, repeated("c", 4096), 1, none), ActivityStoreError);
    // A store cursor made for another query is refused by the store.
    EXPECT_THROW(edges->search("holiday", {}, {}, {}, first.nextCursor, 2, none), ActivityStoreError);
}

TEST_F(HistoryQueryServiceTest, blankOrOverlongQueriesAreRefusedWithoutCostingAnOperation)
{
    store->append(event("E1", kDay + 100, {}, "org.gnome.TextEditor", repeated("q", 10)));
    auto s = service();
    for (const QString& query : { QString(), QStringLiteral("  \n\t "), QStringLiteral("\u3000"), repeated("q", 301) })
        EXPECT_EQ(failure([&] { s->search(query, {}, {}, {}, {}, 10, none); }), AIError::Case::invalidConfiguration);
    EXPECT_EQ(s->calls(), 0);
    // 300 characters untrimmed pass, and the store trims.
    EXPECT_EQ(failure([&] { s->search(QStringLiteral(" ") + repeated("q", 299), {}, {}, {}, {}, 10, none); }),
              std::nullopt);
    EXPECT_EQ(ids(s->search(QStringLiteral("  ") + repeated("q", 10) + QStringLiteral("\n"), {}, {}, {}, {}, 10, none)
                      .records),
              QStringList({ "E1" }));
    EXPECT_EQ(s->calls(), 2);
}

TEST_F(HistoryQueryServiceTest, theTwentyFifthOperationIsRefusedEvenWithBytesLeft)
{
    store->append(event("E1", kDay + 100));
    auto s = service();
    // A refused argument counts; a blank query does not.
    EXPECT_EQ(failure([&] { s->list({}, {}, {}, 0, none); }), AIError::Case::invalidConfiguration);
    EXPECT_EQ(failure([&] { s->search(" ", {}, {}, {}, {}, 10, none); }), AIError::Case::invalidConfiguration);
    EXPECT_EQ(failure([&] { s->get({}, none); }), AIError::Case::invalidConfiguration);
    for (int i = 3; i <= 24; ++i) {
        const auto result = failure([&] {
            if (i % 3 == 0)
                s->list({}, {}, {}, 1, none);
            else if (i % 3 == 1)
                s->search("notes", {}, {}, {}, {}, 1, none);
            else
                s->get({ "E1" }, none);
        });
        ASSERT_EQ(result, std::nullopt) << "operation " << i;
    }
    EXPECT_EQ(s->calls(), 24);
    EXPECT_GT(s->remainingBytes(), 0);
    EXPECT_EQ(failure([&] { s->list({}, {}, {}, 1, none); }), AIError::Case::contextLimit);
    EXPECT_EQ(failure([&] { s->get({ "E1" }, none); }), AIError::Case::contextLimit);
    // Agent documents cost no operation.
    EXPECT_NO_THROW(s->readAgentDocuments(none));
}

TEST_F(HistoryQueryServiceTest, theByteBudgetAllowsExactlyNinetyThousandBytes)
{
    // Seven records of about 12,000 bytes each (3,000 four-byte characters).
    QStringList big;
    for (int i = 0; i < 7; ++i) {
        big.append(QStringLiteral("BIG%1").arg(i));
        store->append(event(big.last(), kDay + 10 + i, repeated(QStringLiteral("😀"), 3000)));
    }
    auto s = service();
    ASSERT_EQ(s->get(big, none).size(), 7);
    const qint64 left = s->remainingBytes();
    ASSERT_GT(left, 1000);
    ASSERT_LT(left, 8000);

    // Two more events whose records take the budget one byte over, and exactly.
    const auto sized = [&](const QString& id, qint64 bytes) {
        const auto make = [&](qint64 emoji, qint64 ascii) {
            return event(id, kDay + 1000, repeated(QStringLiteral("😀"), emoji) + repeated("a", ascii));
        };
        const qint64 base = EvidenceLedger::encodedSize(
                                { AIHistoryRecord(make(0, 1), true, true, 3000, RedactionOptions::secrets) })
            - 1;
        const qint64 needed = bytes - base;
        const ActivityEvent e = make(needed / 4, needed % 4);
        EXPECT_EQ(EvidenceLedger::encodedSize({ AIHistoryRecord(e, true, true, 3000, RedactionOptions::secrets) }),
                  bytes);
        store->append(e);
    };
    sized("OVER", left + 1);
    sized("EXACT", left);

    EXPECT_EQ(failure([&] { s->get({ "OVER" }, none); }), AIError::Case::contextLimit);
    EXPECT_EQ(s->remainingBytes(), left);
    EXPECT_FALSE(s->seenEventIDs().contains("OVER"));

    EXPECT_EQ(ids(s->get({ "EXACT" }, none)), QStringList({ "EXACT" }));
    EXPECT_EQ(s->remainingBytes(), 0);
    EXPECT_TRUE(s->seenEventIDs().contains("EXACT"));
    const qint64 calls = s->calls();
    // With nothing left, the gate refuses even an empty answer.
    EXPECT_EQ(failure([&] { s->get({ "MISSING" }, none); }), AIError::Case::contextLimit);
    EXPECT_EQ(failure([&] { s->list({}, {}, {}, 1, none); }), AIError::Case::contextLimit);
    EXPECT_EQ(s->calls(), calls + 2);
}

TEST_F(HistoryQueryServiceTest, getRemovesDuplicatesSortsAndKeepsToTheRange)
{
    store->append(event("C", kDay + 30));
    store->append(event("A", kDay + 40));
    store->append(event("B", kDay + 5));   // before notBefore
    store->append(event("D", kFrom - 1));  // before the range
    store->append(event("E", kTo));        // the exclusive end
    store->append(event("F", kFrom));      // the inclusive start... but before notBefore below
    auto s = service(true, kDay + 10);
    const QList<AIHistoryRecord> records =
        s->get({ "C", "A", "C", "B", "D", "E", "F", "A", "NOPE", "C", "A", "C" }, none);
    EXPECT_EQ(ids(records), QStringList({ "A", "C" }));
    EXPECT_EQ(s->seenEventIDs(), QSet<QString>({ "A", "C" }));
    EXPECT_EQ(ids(service()->get({ "F", "E", "D" }, none)), QStringList({ "F" }));

    // Nothing found still costs an operation and the two bytes of "[]".
    auto empty = service();
    EXPECT_TRUE(empty->get({ "NOPE", "D" }, none).isEmpty());
    EXPECT_EQ(empty->calls(), 1);
    EXPECT_EQ(empty->remainingBytes(), HistoryQueryService::byteBudget - 2);

    auto bounds = service();
    QStringList thirteen;
    for (int i = 0; i < 13; ++i)
        thirteen.append("A");
    EXPECT_EQ(failure([&] { bounds->get(thirteen, none); }), AIError::Case::invalidConfiguration);
    EXPECT_EQ(failure([&] { bounds->get(thirteen.mid(1), none); }), std::nullopt);
    EXPECT_EQ(failure([&] { bounds->get({ "A", repeated("x", 201) }, none); }), AIError::Case::invalidConfiguration);
    EXPECT_EQ(failure([&] { bounds->get({ repeated("x", 200) }, none); }), std::nullopt);
    EXPECT_EQ(bounds->calls(), 4);
    EXPECT_EQ(bounds->seenEventIDs(), QSet<QString>({ "A" }));
}

TEST_F(HistoryQueryServiceTest, aDeletionEndsEveryHistoryOperationButNotTheAgentDocuments)
{
    store->append(event("A", kDay + 10));
    store->append(event("B", kDay + 20));
    auto s = service();
    EXPECT_EQ(s->list({}, {}, {}, 10, none).records.size(), 2);
    store->deleteEvent("B");
    EXPECT_EQ(failure([&] { s->list({}, {}, {}, 10, none); }), AIError::Case::historyChanged);
    EXPECT_EQ(failure([&] { s->search("notes", {}, {}, {}, {}, 10, none); }), AIError::Case::historyChanged);
    EXPECT_EQ(failure([&] { s->get({ "A" }, none); }), AIError::Case::historyChanged);
    // A changed history is not counted as an operation.
    EXPECT_EQ(s->calls(), 1);
    const QList<AgentDocument> documents = s->readAgentDocuments(none);
    const AgentDocument updated = s->updateAgentDocument(AgentDocumentKind::memory, "likes tea", 0, none);
    EXPECT_EQ(updated.revision, 1);
    EXPECT_EQ(s->readAgentDocuments(none).size(), std::max<qsizetype>(documents.size(), 1));
    // Store errors pass through unchanged.
    EXPECT_THROW(s->updateAgentDocument(AgentDocumentKind::memory, "again", 0, none), AgentDocumentError);
}

namespace {

/// Deletes one event through a second connection the moment the store's own
/// connection starts its first statement over the events table: after the
/// service's gate has read the revision, before it registers the result.
struct DeletionDuringRead {
    static inline std::atomic<bool> armed { false };
    static inline QByteArray path;
    static inline QByteArray victim;

    static int trace(unsigned type, void*, void*, void* sql)
    {
        if (type != SQLITE_TRACE_STMT || !std::strstr(static_cast<const char*>(sql), "activity_events"))
            return 0;
        if (!armed.exchange(false))
            return 0;
        sqlite3* other = nullptr;
        sqlite3_open_v2(path.constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(other, 5000);
        const QByteArray sql2 = "BEGIN IMMEDIATE; DELETE FROM activity_events WHERE id = '" + victim
            + "'; UPDATE activity_metadata SET value = value + 1 WHERE key = 'history_revision'; COMMIT";
        EXPECT_EQ(sqlite3_exec(other, sql2.constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(other);
        sqlite3_close_v2(other);
        return 0;
    }

    static int install(sqlite3* database, const char**, const struct sqlite3_api_routines*)
    {
        sqlite3_trace_v2(database, SQLITE_TRACE_STMT, &DeletionDuringRead::trace, nullptr);
        return SQLITE_OK;
    }
};

} // namespace

TEST_F(HistoryQueryServiceTest, aDeletionBetweenTheGateAndTheAccountingGivesHistoryChanged)
{
    store->append(event("A", kDay + 10));
    store->append(event("B", kDay + 20));
    store->append(event("C", kDay + 30));
    // Reopen the store with the tracing connection.
    store.reset();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&DeletionDuringRead::install));
    open();
    DeletionDuringRead::path = QFile::encodeName(path());

    const std::vector<std::pair<QString, std::function<void(HistoryQueryService&)>>> operations {
        { "A", [&](HistoryQueryService& s) { s.list({}, {}, {}, 10, none); } },
        { "B", [&](HistoryQueryService& s) { s.search("notes", {}, {}, {}, {}, 10, none); } },
        { "C", [&](HistoryQueryService& s) { s.get({ "A", "B", "C" }, none); } },
    };
    for (const auto& [victim, operation] : operations) {
        auto s = service();
        DeletionDuringRead::victim = victim.toUtf8();
        DeletionDuringRead::armed = true;
        EXPECT_EQ(failure([&] { operation(*s); }), AIError::Case::historyChanged) << victim.toStdString();
        EXPECT_FALSE(DeletionDuringRead::armed) << "the deletion did not run";
        EXPECT_TRUE(s->seenEventIDs().isEmpty());
        EXPECT_EQ(s->remainingBytes(), HistoryQueryService::byteBudget);
    }
    DeletionDuringRead::armed = false;
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&DeletionDuringRead::install));
}

TEST_F(HistoryQueryServiceTest, cancellationStopsHistoryAndDocumentOperations)
{
    store->append(event("A", kDay + 10));
    auto s = service();
    const CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_THROW(s->list({}, {}, {}, 10, cancelled), CancellationError);
    EXPECT_THROW(s->get({ "A" }, cancelled), CancellationError);
    EXPECT_THROW(s->readAgentDocuments(cancelled), CancellationError);
    EXPECT_THROW(s->updateAgentDocument(AgentDocumentKind::user, "x", 0, cancelled), CancellationError);
    EXPECT_EQ(s->calls(), 0);
    EXPECT_TRUE(s->seenEventIDs().isEmpty());
}

TEST_F(HistoryQueryServiceTest, theScopeDescriptionNamesTheRangeAndTheContentFlag)
{
    auto clock = std::make_shared<ManualClock>(kDay + 3600);
    HistoryQueryService s(store, kFrom, kTo, true, {}, 0, {}, {}, RedactionOptions::secrets, clock);
    const QString scope = s.scopeDescription();
    EXPECT_TRUE(scope.contains("2026-03-01T00:00:00")) << scope.toStdString();
    EXPECT_TRUE(scope.contains("2026-03-02T00:00:00")) << scope.toStdString();
    EXPECT_TRUE(scope.contains("2026-03-01T01:00:00")) << scope.toStdString();
    EXPECT_TRUE(scope.contains("true")) << scope.toStdString();
    EXPECT_EQ(s.calls(), 0);
}

TEST(HistoryQueryServiceDates, onlyInternetDateTimesWithOrWithoutAFractionParse)
{
    constexpr Instant base = 1772352309; // 2026-03-01T08:05:09Z
    struct Case {
        const char* text;
        std::optional<Instant> instant;
    } cases[] = {
        // Accepted: "Z" or an offset with a colon, whole seconds or a fraction.
        { "2026-03-01T08:05:09Z", base },
        { "2026-03-01T09:05:09+01:00", base },
        { "2026-03-01T02:35:09-05:30", base },
        { "2026-03-01T08:05:09.250Z", base + 0.25 },
        { "2026-03-01T09:05:09.5+01:00", base + 0.5 },
        { "2026-03-01T08:05:09.123456789Z", base + 0.123456789 },
        { "2024-02-29T00:00:00Z", 1709164800 },
        { "2026-03-01T08:05:09+00:00", base },
        { "2026-03-01T08:05:09-00:00", base },
        // Refused, although a lenient reader takes them.
        { "2026-03-01 08:05:09Z", {} },     // space for "T"
        { "2026-03-01t08:05:09Z", {} },     // lower-case separator
        { "2026-03-01T08:05:09z", {} },     // lower-case zone
        { "2026-03-01T08:05Z", {} },        // no seconds
        { "2026-03-01T08:05:09", {} },      // no zone (local time)
        { "2026-03-01", {} },               // date only
        { "20260301T080509Z", {} },         // basic format
        { "2026-03-01T08:05:09+0100", {} }, // offset without colon
        { "2026-03-01T08:05:09+01", {} },   // hour-only offset
        { "2026-03-01T08:05:09.Z", {} },    // empty fraction
        { "2026-03-01T08:05:09,5Z", {} },   // comma fraction
        { "2026-02-30T08:05:09Z", {} },     // no such day
        { "2025-02-29T08:05:09Z", {} },     // not a leap year
        { "2026-13-01T08:05:09Z", {} },
        { "2026-03-01T24:00:00Z", {} },
        { "2026-03-01T08:60:09Z", {} },
        { "2026-03-01T23:59:60Z", {} },     // leap second
        { "2026-03-01T08:05:09+24:00", {} },
        { "2026-3-1T8:5:9Z", {} },          // unpadded fields
        { "+2026-03-01T08:05:09Z", {} },    // expanded year
        { " 2026-03-01T08:05:09Z", {} },    // surrounding white space
        { "2026-03-01T08:05:09Z ", {} },
        { "2026-03-01T08:05:09Zjunk", {} },
        { "2026-W09-7T08:05:09Z", {} },     // week date
        { "2026-060T08:05:09Z", {} },       // ordinal date
        { "２０２６-03-01T08:05:09Z", {} },   // full-width digits
        { "1772352309", {} },
        { "", {} },
    };
    for (const Case& c : cases) {
        std::optional<Instant> parsed;
        const auto refused = failure([&] { parsed = HistoryQueryService::parseDate(QString::fromUtf8(c.text)); });
        if (c.instant) {
            EXPECT_EQ(refused, std::nullopt) << c.text;
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_NEAR(*parsed, *c.instant, 1e-6) << c.text;
        } else {
            EXPECT_EQ(refused, AIError::Case::invalidConfiguration) << c.text;
        }
    }
}
