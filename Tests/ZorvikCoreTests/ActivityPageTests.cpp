#include "ActivityPageCursor.h"
#include "ActivityStoreTestSupport.h"
#include "CancellationToken.h"
#include "SearchQuery.h"
#include "SearchText.h"

#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

using namespace zorvik;
using namespace zorvik::test;

namespace {

QStringList ids(const QList<ActivityEvent>& events)
{
    QStringList result;
    for (const ActivityEvent& event : events)
        result.append(event.id);
    return result;
}

QString base64(const QByteArray& json) { return QString::fromLatin1(json.toBase64()); }

/// Runs the sqlite3 command-line tool on a database file.
void sqliteTool(const QString& path, const QString& sql)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), { path, sql });
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

ActivityEvent searchable(const QString& id, Instant at, ActivityKind kind, const QString& app, const QString& title,
                         const std::optional<QString>& captured)
{
    ActivityEvent event = storeEvent(id, at, kind, app);
    event.context.windowTitle = title;
    if (kind == ActivityKind::appshot)
        event.appshot = Appshot {};
    if (captured)
        event.content = ContentSnapshot(*captured, 1, false, ContentLimits::automatic);
    return event;
}

/// A plain request, and the same request with one thing changed.
struct Request {
    Instant from = 0;
    Instant to = 10000;
    std::optional<QString> query;
    std::optional<QString> application;
    bool content = false;
    std::optional<bool> appshots;
    std::optional<Instant> notBefore;

    ActivityPage page(ActivityStore& store, const std::optional<QString>& cursor, qint64 limit) const
    {
        return store.activityPage(from, to, cursor, limit, query, application, content, appshots, notBefore);
    }
};

class ActivityPages : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("activity.sqlite");
    std::optional<ActivityStore> store { std::in_place, QUrl::fromLocalFile(path),
                                         ActivityStore::AccessMode::readWrite };
    QList<ActivityEvent> stored;

    void add(const ActivityEvent& event)
    {
        store->append(event);
        stored.append(event);
    }

    /// What a request should return, from every stored event filtered here.
    QStringList expected(const Request& request) const
    {
        QList<ActivityEvent> events = stored;
        std::sort(events.begin(), events.end(), [](const ActivityEvent& a, const ActivityEvent& b) {
            return a.occurredAt != b.occurredAt ? a.occurredAt > b.occurredAt : a.id.toUtf8() > b.id.toUtf8();
        });
        const Instant lower = std::max(request.from, request.notBefore.value_or(request.from));
        const std::optional<QString> trimmed = request.query ? std::optional(request.query->trimmed()) : std::nullopt;
        const std::optional<SearchQuery> search =
            trimmed && !trimmed->isEmpty() ? SearchQuery::parse(*trimmed) : std::nullopt;
        const bool appshots = request.appshots.value_or(request.content);
        QStringList result;
        for (const ActivityEvent& event : events) {
            if (event.occurredAt < lower || event.occurredAt >= request.to)
                continue;
            if (request.application && event.context.applicationID != *request.application)
                continue;
            if (trimmed && !trimmed->isEmpty()) {
                if (!search)
                    continue;
                const bool captured = event.kind == ActivityKind::appshot ? appshots : request.content;
                if (!search->matches(SearchText(event), captured))
                    continue;
            }
            result.append(event.id);
        }
        return result;
    }

    /// Every page of a request by cursor, failing on a repeated event.
    QStringList walk(const Request& request, qint64 limit)
    {
        QStringList all;
        std::optional<QString> cursor;
        for (int pages = 0; pages < 1000; ++pages) {
            const ActivityPage page = request.page(*store, cursor, limit);
            EXPECT_LE(page.events().size(), limit);
            if (page.nextCursor()) {
                EXPECT_EQ(page.events().size(), limit);
            }
            for (const QString& id : ids(page.events())) {
                EXPECT_FALSE(all.contains(id)) << id.toStdString();
                all.append(id);
            }
            if (!page.nextCursor())
                break;
            cursor = page.nextCursor();
        }
        return all;
    }

    void fillSearchableHistory()
    {
        const QStringList titles { "Alpha report", "beta NOTES", "Café menu", "alpha and Beta", "plain window",
                                   "ＡＬＰＨＡ wide" };
        const QStringList captured { "gamma résumé", "alpha inside", "nothing here", "Beta, then ALPHA" };
        const QStringList apps { "org.gnome.TextEditor", "org.mozilla.firefox" };
        const ActivityKind kinds[] = { ActivityKind::windowChanged, ActivityKind::contentChanged,
                                       ActivityKind::appshot, ActivityKind::moment };
        for (int i = 0; i < 120; ++i) {
            const ActivityKind kind = kinds[i % 4];
            const bool hasText = kind == ActivityKind::contentChanged || kind == ActivityKind::appshot;
            // Runs of equal times: seven events share each second.
            add(searchable(QStringLiteral("E%1").arg((i * 37) % 120, 3, 10, QLatin1Char('0')), 1000 + (i / 7) * 10,
                           kind, apps[i % 3 == 0 ? 1 : 0], titles[i % titles.size()],
                           hasText ? std::optional(captured[(i / 2) % captured.size()]) : std::nullopt));
        }
    }
};

} // namespace

TEST(ActivityPageCursor, WritesAndReadsBackEveryField)
{
    const Instant distantPast = -62135596800.0;  // year 1
    const Instant distantFuture = 64092211200.0; // year 4001
    ActivityPageCursor cursor;
    cursor.from = distantPast;
    cursor.to = distantFuture;
    cursor.timestamp = 1718000000.123;
    cursor.eventID = "0F1E2D3C-AAAA-4BBB-8CCC-123456789ABC";
    cursor.query = "Café \"ä b\"";
    cursor.applicationID = "org.gnome.TextEditor";
    cursor.includeContentInSearch = true;
    cursor.includeAppshotsInSearch = false;
    cursor.revision = 9007199254740993; // beyond a double's exact integers
    const QString text = cursor.encoded();
    EXPECT_EQ(text.size() % 4, 0);
    EXPECT_FALSE(text.contains(u'\n'));
    EXPECT_EQ(ActivityPageCursor::decode(text), cursor);
    const QByteArray json = QByteArray::fromBase64(text.toLatin1());
    EXPECT_TRUE(json.startsWith("{\"")) << json.toStdString();
    EXPECT_FALSE(json.contains("\": ") || json.contains(", \"") || json.contains('\n')) << json.toStdString();

    ActivityPageCursor bare;
    bare.timestamp = 0.1 + 0.2;
    EXPECT_EQ(ActivityPageCursor::decode(bare.encoded()), bare);

    ActivityPageCursor broken;
    broken.timestamp = NAN;
    EXPECT_EQ(storeError([&] { (void)broken.encoded(); })->errorCase(), ActivityStoreError::Case::invalidCursor);

    // Optional keys may be absent or null; unknown keys are ignored.
    const ActivityPageCursor lenient = ActivityPageCursor::decode(
        base64(R"({"version":1,"from":0,"to":5,"timestamp":1,"eventID":"a","query":null,)"
               R"("includeContentInSearch":true,"revision":0,"later":[1]})"));
    EXPECT_FALSE(lenient.query.has_value());
    EXPECT_FALSE(lenient.includeAppshotsInSearch.has_value());
    EXPECT_TRUE(lenient.effectiveIncludeAppshots());
}

TEST(ActivityPageCursor, RefusesTextsThatAreNotPaddedBase64OfTheRecord)
{
    ActivityPageCursor cursor;
    cursor.to = 10;
    cursor.eventID = "a";
    while (!cursor.encoded().endsWith(QStringLiteral("==")))
        cursor.eventID += u'a';
    const QString good = cursor.encoded();
    QString tampered = good;
    tampered[10] = tampered[10] == u'A' ? u'B' : u'A';

    const QList<QString> texts {
        QString(),
        QString(good).remove(u'='),
        good + u'\n',
        u' ' + good,
        good + QStringLiteral("    "),
        QString(good).insert(8, u' '),
        QString(good).insert(8, QStringLiteral("====")),
        QString(good).replace(u'+', u'-').replace(u'/', u'_').replace(QStringLiteral("A"), QStringLiteral("-")),
        tampered,
        base64("[1]"),
        base64("not json"),
        base64(R"({"version":1,"from":0,"to":5,"timestamp":1,"includeContentInSearch":true,"revision":0})"),
        base64(R"({"version":1.5,"from":0,"to":5,"timestamp":1,"eventID":"a","includeContentInSearch":true,)"
               R"("revision":0})"),
        base64(R"({"version":1,"from":"0","to":5,"timestamp":1,"eventID":"a","includeContentInSearch":true,)"
               R"("revision":0})"),
        base64(R"({"version":1,"from":0,"to":5,"timestamp":1,"eventID":"a","includeContentInSearch":1,)"
               R"("revision":0})"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        try {
            const ActivityPageCursor decoded = ActivityPageCursor::decode(text);
            // A tampered text may still decode; then it must not be the record written.
            EXPECT_NE(decoded, cursor);
        } catch (const ActivityStoreError& error) {
            EXPECT_EQ(error.errorCase(), ActivityStoreError::Case::invalidCursor);
        }
    }
}

TEST(ActivityPageValue, EqualityIncludesTheCursor)
{
    const QList<ActivityEvent> events { storeEvent("a", 1) };
    EXPECT_EQ(ActivityPage(events, std::nullopt), ActivityPage(events, std::nullopt));
    EXPECT_NE(ActivityPage(events, std::nullopt), ActivityPage(events, QString("x")));
    EXPECT_NE(ActivityPage(events, QString("x")), ActivityPage(events, QString("y")));
}

TEST_F(ActivityPages, WalkingEveryPageGivesTheFilteredHistoryWithAndWithoutTheIndex)
{
    fillSearchableHistory();
    ASSERT_TRUE(store->searchIndexIsReady());

    QList<Request> requests;
    requests.append(Request {});
    requests.append(Request { .from = 1040, .to = 1100 });
    requests.append(Request { .notBefore = 1055 });
    requests.append(Request { .application = "org.mozilla.firefox" });
    requests.append(Request { .query = "  \n " });
    for (const char* query : { "alpha", "alpha beta", "CAFE", "\"and beta\"", "gamma resume", "zzz" }) {
        requests.append(Request { .query = query });
        requests.append(Request { .query = query, .content = true });
        requests.append(Request { .query = query, .content = true, .appshots = false });
        requests.append(Request { .query = query, .content = false, .appshots = true });
        requests.append(Request { .from = 1020, .to = 1150, .query = query, .application = "org.gnome.TextEditor",
                                  .content = true, .notBefore = 1030 });
    }

    RawDatabase raw(path);
    for (const bool ready : { true, false }) {
        if (!ready)
            raw.exec("DELETE FROM activity_metadata WHERE key = 'search_index'; DELETE FROM activity_search;");
        ASSERT_EQ(store->searchIndexIsReady(), ready);
        for (const Request& request : requests) {
            SCOPED_TRACE(QStringLiteral("ready %1 query %2 content %3 appshots %4 app %5")
                             .arg(ready)
                             .arg(request.query.value_or("-"))
                             .arg(request.content)
                             .arg(request.appshots ? int(*request.appshots) : -1)
                             .arg(request.application.value_or("-"))
                             .toStdString());
            const QStringList wanted = expected(request);
            EXPECT_EQ(walk(request, 4), wanted);
            EXPECT_EQ(walk(request, 1000), wanted);
        }
    }
    // The search table is not consulted while not ready, and the filter found matches.
    EXPECT_FALSE(expected(Request { .query = "alpha beta", .content = true }).isEmpty());
}

TEST_F(ActivityPages, LimitsRangesAndTiesFollowThePageOrder)
{
    add(storeEvent("b", 100));
    add(storeEvent("c", 100));
    add(storeEvent("a", 100));
    add(storeEvent("d", 50));

    const ActivityPage first = store->activityPage(0, 200, std::nullopt, 2);
    EXPECT_EQ(ids(first.events()), QStringList({ "c", "b" }));
    const ActivityPage second = store->activityPage(0, 200, first.nextCursor(), 2);
    EXPECT_EQ(ids(second.events()), QStringList({ "a", "d" }));
    EXPECT_FALSE(second.nextCursor().has_value()); // exactly the limit left: no further page

    const ActivityPage single = store->activityPage(0, 200, std::nullopt, 0);
    EXPECT_EQ(ids(single.events()), QStringList { "c" });
    EXPECT_TRUE(single.nextCursor().has_value());
    EXPECT_EQ(store->activityPage(0, 200, std::nullopt, 5000).events().size(), 4);
    EXPECT_EQ(store->activityPage(0, 100, std::nullopt, 10).events().size(), 1); // `to` is exclusive

    // A cursor keeps working when only later events were added.
    add(storeEvent("e", 150));
    EXPECT_EQ(ids(store->activityPage(0, 200, first.nextCursor(), 2).events()), QStringList({ "a", "d" }));

    for (const auto& [from, to] : { std::pair { 10.0, 10.0 }, { 20.0, 10.0 }, { NAN, 10.0 }, { 0.0, INFINITY } })
        EXPECT_EQ(storeError([&] { store->activityPage(from, to, std::nullopt, 10); })->errorCase(),
                  ActivityStoreError::Case::invalidDate);
    EXPECT_EQ(storeError([&] { store->activityPage(0, 10, std::nullopt, 10, {}, {}, false, {}, NAN); })->errorCase(),
              ActivityStoreError::Case::invalidDate);

    const ActivityPage late = store->activityPage(0, 200, std::nullopt, 10, {}, {}, false, {}, 200);
    EXPECT_EQ(late, ActivityPage());
    // The cursor is still checked before the empty answer.
    EXPECT_EQ(storeError([&] { store->activityPage(0, 200, QString("x"), 10, {}, {}, false, {}, 200); })
                  ->errorCase(),
              ActivityStoreError::Case::invalidCursor);
}

TEST_F(ActivityPages, CursorsContinueOnlyTheirOwnRequest)
{
    for (int i = 0; i < 6; ++i)
        add(searchable(QStringLiteral("E%1").arg(i), 100 + i, ActivityKind::contentChanged, "org.gnome.TextEditor",
                       "Alpha", QStringLiteral("alpha")));
    const Request base { .from = 0, .to = 1000, .query = " Alpha ", .application = "org.gnome.TextEditor",
                         .content = true };
    const std::optional<QString> cursor = base.page(*store, std::nullopt, 2).nextCursor();
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(base.page(*store, cursor, 2).events().size(), 2);
    Request trimmedAlike = base;
    trimmedAlike.query = "Alpha\n";
    EXPECT_EQ(trimmedAlike.page(*store, cursor, 2).events().size(), 2);
    Request explicitFlag = base;
    explicitFlag.appshots = true; // the effective value the cursor carries
    EXPECT_EQ(explicitFlag.page(*store, cursor, 2).events().size(), 2);

    QList<Request> others;
    for (int i = 0; i < 8; ++i)
        others.append(base);
    others[0].query = "alpha";
    others[1].query = std::nullopt;
    others[2].application = std::nullopt;
    others[3].application = "org.mozilla.firefox";
    others[4].content = false;
    others[5].appshots = false;
    others[6].from = std::nextafter(0.0, -1.0);
    others[7].to = 1000.0000001;
    for (const Request& other : others)
        EXPECT_EQ(storeError([&] { other.page(*store, cursor, 2); })->errorCase(),
                  ActivityStoreError::Case::invalidCursor);

    // A cursor of a query of only white space carries no query.
    const Request spaces { .from = 0, .to = 1000, .query = "   " };
    const std::optional<QString> plainCursor = spaces.page(*store, std::nullopt, 2).nextCursor();
    const Request plain { .from = 0, .to = 1000 };
    EXPECT_EQ(plain.page(*store, plainCursor, 2).events().size(), 2);

    // Hand-made cursors: another version, a position outside the range.
    ActivityPageCursor forged = ActivityPageCursor::decode(*cursor);
    forged.version = 2;
    EXPECT_EQ(storeError([&] { base.page(*store, forged.encoded(), 2); })->errorCase(),
              ActivityStoreError::Case::invalidCursor);
    forged = ActivityPageCursor::decode(*cursor);
    forged.timestamp = 1000;
    EXPECT_EQ(storeError([&] { base.page(*store, forged.encoded(), 2); })->errorCase(),
              ActivityStoreError::Case::invalidCursor);

    // Any change of the history revision refuses the cursor.
    RawDatabase(path).exec("UPDATE activity_metadata SET value = value + 1 WHERE key = 'history_revision'");
    EXPECT_EQ(storeError([&] { base.page(*store, cursor, 2); })->errorCase(),
              ActivityStoreError::Case::invalidCursor);
}

TEST_F(ActivityPages, QueriesWithoutTermsReadNoRowsAndCorruptPayloadsFailOtherReads)
{
    add(searchable("good", 100, ActivityKind::windowChanged, "org.gnome.TextEditor", "Alpha", std::nullopt));
    RawDatabase(path).exec("INSERT INTO activity_events (id, occurred_at, kind, app_id, payload) "
                           "VALUES ('broken', 150, 'window_changed', 'org.gnome.TextEditor', x'7B7D')");
    // Only quotes and white space: no terms, so no row is read (a read would hit the broken payload).
    EXPECT_EQ(store->activityPage(0, 1000, std::nullopt, 10, QString("\"\" \" \"")), ActivityPage());
    EXPECT_EQ(storeError([&] { store->activityPage(0, 1000, std::nullopt, 10); })->errorCase(),
              ActivityStoreError::Case::invalidPayload);
}

TEST_F(ActivityPages, BackfillWritesMissingRowsInBatchesAtOpening)
{
    {
        RawDatabase raw(path);
        raw.exec("BEGIN");
        for (int i = 0; i < 1200; ++i) {
            const ActivityEvent event = searchable(QStringLiteral("E%1").arg(i, 4, 10, QLatin1Char('0')), 1000 + i,
                                                   ActivityKind::contentChanged, "org.gnome.TextEditor",
                                                   i % 2 ? "Alpha" : "Beta", QStringLiteral("captured %1").arg(i));
            const QByteArray sql = QStringLiteral("INSERT INTO activity_events VALUES ('%1', %2, 'content_changed', "
                                                  "'org.gnome.TextEditor', x'%3')")
                                       .arg(event.id)
                                       .arg(event.occurredAt)
                                       .arg(QString::fromLatin1(event.encoded().toHex()))
                                       .toUtf8();
            raw.exec(sql.constData());
        }
        // An event whose payload is not an event, and a search row whose event is gone.
        raw.exec("INSERT INTO activity_events VALUES ('corrupt', 5000, 'content_changed', 'org.gnome.TextEditor', "
                 "x'416C706861')");
        raw.exec("INSERT INTO activity_search (event_id, occurred_at, kind, app_id, metadata, captured) "
                 "VALUES ('gone', 1, 'moment', 'x', 'alpha', '')");
        raw.exec("COMMIT");
    }
    store.reset();
    sqliteTool(path, "DELETE FROM activity_search WHERE event_id <> 'gone'; "
                     "INSERT OR REPLACE INTO activity_metadata (key, value) VALUES ('search_index', 1);");
    // The third batch fails: the first two stay committed and the index is not marked ready.
    sqliteTool(path, "CREATE TRIGGER third_batch_fails BEFORE INSERT ON activity_search "
                     "WHEN (SELECT count(*) FROM activity_search) >= 1000 BEGIN SELECT RAISE(ABORT, 'full'); END;");

    store.emplace(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite);
    RawDatabase raw(path);
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM activity_search"), "1000");
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM activity_search WHERE event_id = 'gone'"), "0");
    EXPECT_FALSE(store->searchIndexIsReady());
    // Keyword pages fall back to matching in memory, which fails on the corrupt payload.
    EXPECT_EQ(storeError([&] { store->activityPage(0, 10000, std::nullopt, 10, QString("alpha")); })->errorCase(),
              ActivityStoreError::Case::invalidPayload);

    raw.exec("DROP TRIGGER third_batch_fails");
    store.reset();
    store.emplace(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite);
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM activity_search"), "1201");
    EXPECT_EQ(raw.scalar("SELECT value FROM activity_metadata WHERE key = 'search_index'"), "1");
    EXPECT_EQ(raw.scalar("SELECT metadata || '|' || captured FROM activity_search WHERE event_id = 'corrupt'"), "|");
    EXPECT_TRUE(store->searchIndexIsReady());

    // With the index the corrupt event is never a candidate.
    const ActivityPage page = store->activityPage(0, 10000, std::nullopt, 1000, QString("alpha"), {}, true);
    EXPECT_EQ(page.events().size(), 600);
    EXPECT_EQ(store->activityPage(0, 10000, std::nullopt, 1000, QString("captured 1199"), {}, true).events().size(),
              1);

    // A read-only store reports what the writer left and never backfills.
    raw.exec("DELETE FROM activity_metadata WHERE key = 'search_index'");
    ActivityStore reader(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readOnly);
    EXPECT_FALSE(reader.searchIndexIsReady());
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM activity_metadata WHERE key = 'search_index'"), "0");
}

TEST_F(ActivityPages, CancellationStopsAPageReadPromptly)
{
    {
        // A large history written directly: 150,000 events with captured text.
        RawDatabase raw(path);
        raw.exec("BEGIN");
        raw.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150000) "
                 "INSERT INTO activity_events (id, occurred_at, kind, app_id, payload) "
                 "SELECT printf('E%08d', i), i, 'content_changed', 'org.gnome.TextEditor', x'7B7D' FROM n");
        raw.exec("INSERT INTO activity_search (event_id, occurred_at, kind, app_id, metadata, captured) "
                 "SELECT id, occurred_at, kind, app_id, 'text editor' || char(10) || 'notes.md', "
                 "printf('%.*c', 300, 'x') || id FROM activity_events");
        raw.exec("COMMIT");
    }
    ASSERT_TRUE(store->searchIndexIsReady());

    const CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_THROW(store->activityPage(0, 1e9, std::nullopt, 10, QString("nothing"), {}, true, {}, {}, cancelled),
                 CancellationError);

    // Cancelled while SQLite scans the search table for a term that matches
    // nothing (two characters: too short for the trigram index to answer).
    const CancellationToken token;
    std::thread canceller([token] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        token.cancel();
    });
    EXPECT_THROW(store->activityPage(0, 1e9, std::nullopt, 10, QString("zq"), {}, true, {}, {}, token),
                 CancellationError);
    canceller.join();

    // The handler is gone afterwards: the next read runs to its end.
    EXPECT_TRUE(store->activityPage(0, 1e9, std::nullopt, 10, QString("nothing")).events().isEmpty());
}

namespace {

/// The trigram index's own check: its entries are exactly those of the search table.
void expectTrigramIndexMatchesSearchTable(RawDatabase& raw)
{
    raw.exec("INSERT INTO activity_search_trigrams (activity_search_trigrams, rank) VALUES ('integrity-check', 1)");
}

/// Removes the trigram index and its state, leaving the file as a version
/// without it wrote it.
void removeTrigramIndex(RawDatabase& raw)
{
    raw.exec("DROP TRIGGER activity_search_trigrams_insert; DROP TRIGGER activity_search_trigrams_delete; "
             "DROP TRIGGER activity_search_trigrams_update; DROP TABLE activity_search_trigrams; "
             "DELETE FROM activity_metadata WHERE key IN ('search_trigrams', 'search_trigrams_through');");
}

/// `count` content events written directly, with search rows the triggers index.
void writeRawHistory(RawDatabase& raw, int count, const char* captured)
{
    // Every row carries the payload of one event; only the rows' own columns differ.
    const QByteArray payload =
        searchable("R", 1, ActivityKind::contentChanged, "org.gnome.TextEditor", "Window", QString("text"))
            .encoded()
            .toHex();
    raw.exec("BEGIN");
    const QByteArray sql = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                          "INSERT INTO activity_events (id, occurred_at, kind, app_id, payload) "
                                          "SELECT printf('R%08d', i), i, 'content_changed', 'org.gnome.TextEditor', "
                                          "x'%2' FROM n")
                               .arg(count)
                               .arg(QString::fromLatin1(payload))
                               .toUtf8();
    raw.exec(sql.constData());
    raw.exec(QByteArray("INSERT INTO activity_search (event_id, occurred_at, kind, app_id, metadata, captured) "
                        "SELECT id, occurred_at, kind, app_id, 'text editor', '")
                 .append(captured)
                 .append(" ' || id FROM activity_events WHERE id LIKE 'R%'")
                 .constData());
    raw.exec("COMMIT");
}

} // namespace

TEST_F(ActivityPages, TheTrigramIndexGivesTheSamePagesForEveryKindOfTerm)
{
    struct Text {
        const char* title;
        const char* captured;
    };
    const Text texts[] = {
        { "Café résumé — Notes", "Le café est fermé" },
        { "ＦＵＬＬ width ＡＢＣ report", "full-width ｒｅｐｏｒｔ inside" },
        { "日本語のテキスト 東京タワー", "東京の天気は晴れ" },
        { "中文搜索 测试数据", "北京 上海 测试" },
        { "Straße und Fluss", "İstanbul trip plan" },
        { "quarterly report draft", "the report is attached; see numbers in the quarterly appendix for details" },
        { "a", "x" },
        { "ab cd ef", "hello world foo bar" },
        { "🎉 party 🎈 time", "emoji 🎉🎈 together" },
        { "Budget \"Q3\" review", "mixed CASE Words and MORE words" },
    };
    const ActivityKind kinds[] = { ActivityKind::windowChanged, ActivityKind::contentChanged, ActivityKind::appshot };
    for (int i = 0; i < 60; ++i) {
        const Text& text = texts[i % std::size(texts)];
        const ActivityKind kind = kinds[(i / 3) % 3];
        add(searchable(QStringLiteral("T%1").arg(i, 3, 10, QLatin1Char('0')), 1000 + (i / 4) * 10, kind,
                       i % 5 == 0 ? "org.mozilla.firefox" : "org.gnome.TextEditor", QString::fromUtf8(text.title),
                       kind == ActivityKind::windowChanged ? std::nullopt
                                                           : std::optional(QString::fromUtf8(text.captured))));
    }

    const char* const queries[] = {
        "cafe", "RÉSUMÉ", "ｒｅｐｏｒｔ", "abc", "東京", "東京タワー", "北京", "测试数据", "strasse", "ISTANBUL",
        "a", "é", "ab", "ss", "🎉", "🎉🎈", "\"port dra\"", "\"hello world foo\"", "\"b cd e\"", "report numbers",
        "report attached; numbers see the", "quarterly report draft attached numbers see is the mixed words case",
        "\"Q3\"", "zzz", "東京 测试", "fermé cafe", "width abc",
        // More trigrams than one index query takes.
        "\"the report is attached; see numbers in the quarterly appendix for details\" \"quarterly report draft\"",
    };
    QList<Request> requests;
    for (const char* query : queries) {
        requests.append(Request { .query = QString::fromUtf8(query) });
        requests.append(Request { .query = QString::fromUtf8(query), .content = true });
        requests.append(Request { .query = QString::fromUtf8(query), .content = true, .appshots = false });
        requests.append(Request { .query = QString::fromUtf8(query), .content = false, .appshots = true });
        requests.append(Request { .from = 1030, .to = 1120, .query = QString::fromUtf8(query),
                                  .application = "org.gnome.TextEditor", .content = true, .notBefore = 1040 });
    }

    RawDatabase raw(path);
    ASSERT_EQ(raw.scalar("SELECT value FROM activity_metadata WHERE key = 'search_trigrams'"), "1");
    expectTrigramIndexMatchesSearchTable(raw);
    int found = 0;
    for (const Request& request : requests) {
        SCOPED_TRACE(QStringLiteral("query %1 content %2 appshots %3 app %4")
                         .arg(request.query.value_or("-"))
                         .arg(request.content)
                         .arg(request.appshots ? int(*request.appshots) : -1)
                         .arg(request.application.value_or("-"))
                         .toStdString());
        const QStringList wanted = expected(request);
        found += wanted.isEmpty() ? 0 : 1;
        EXPECT_EQ(walk(request, 3), wanted);
        EXPECT_EQ(walk(request, 1000), wanted);

        // Pages read alternately with and without the index continue each other.
        QStringList alternating;
        std::optional<QString> cursor;
        for (int page = 0; page < 100; ++page) {
            raw.exec(page % 2 ? "DELETE FROM activity_metadata WHERE key = 'search_trigrams'"
                              : "INSERT OR REPLACE INTO activity_metadata (key, value) VALUES ('search_trigrams', 1)");
            const ActivityPage result = request.page(*store, cursor, 2);
            alternating.append(ids(result.events()));
            cursor = result.nextCursor();
            if (!cursor)
                break;
        }
        raw.exec("INSERT OR REPLACE INTO activity_metadata (key, value) VALUES ('search_trigrams', 1)");
        EXPECT_EQ(alternating, wanted);
    }
    EXPECT_GT(found, 80); // most requests find something
}

TEST_F(ActivityPages, LongTermsTakeTheirCandidatesFromTheTrigramIndexAndShortTermsWalk)
{
    add(searchable("ONE", 100, ActivityKind::contentChanged, "org.gnome.TextEditor", "Window", QString("alpha beta")));
    add(searchable("TWO", 200, ActivityKind::contentChanged, "org.gnome.TextEditor", "Window", QString("alpha beta")));
    const auto found = [&](const char* query) {
        return ids(store->activityPage(0, 1000, std::nullopt, 10, QString(query), {}, true).events());
    };
    EXPECT_EQ(found("alpha"), QStringList({ "TWO", "ONE" }));

    // Taking one row out of the index by hand hides it from terms the index
    // serves; a term of two characters still walks the search table.
    RawDatabase raw(path);
    raw.exec("INSERT INTO activity_search_trigrams (activity_search_trigrams, rowid, metadata, captured) "
             "SELECT 'delete', docid, metadata, captured FROM activity_search WHERE event_id = 'ONE'");
    EXPECT_EQ(found("alpha"), QStringList({ "TWO" }));
    EXPECT_EQ(found("alpha al"), QStringList({ "TWO" }));
    EXPECT_EQ(found("al"), QStringList({ "TWO", "ONE" }));
    // Read-only stores use the index too, and not once it is marked incomplete.
    EXPECT_EQ(ids(ActivityStore(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readOnly)
                      .activityPage(0, 1000, std::nullopt, 10, QString("alpha"), {}, true)
                      .events()),
              QStringList({ "TWO" }));
    raw.exec("DELETE FROM activity_metadata WHERE key = 'search_trigrams'");
    EXPECT_EQ(found("alpha"), QStringList({ "TWO", "ONE" }));

    // Without its state the index is built again at the next opening.
    store.reset();
    store.emplace(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite);
    EXPECT_EQ(raw.scalar("SELECT value FROM activity_metadata WHERE key = 'search_trigrams'"), "1");
    expectTrigramIndexMatchesSearchTable(raw);
    EXPECT_EQ(found("alpha"), QStringList({ "TWO", "ONE" }));
}

TEST_F(ActivityPages, AFileWithoutTheTrigramIndexOpensReadOnlyAndIsUpgradedByTheWriter)
{
    fillSearchableHistory();
    store.reset();
    {
        RawDatabase raw(path);
        removeTrigramIndex(raw);
    }
    const QStringList wanted = expected(Request { .query = "alpha beta", .content = true });
    ASSERT_FALSE(wanted.isEmpty());

    {
        ActivityStore reader(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readOnly);
        EXPECT_TRUE(reader.searchIndexIsReady());
        EXPECT_EQ(ids(reader.activityPage(0, 10000, std::nullopt, 1000, QString("alpha beta"), {}, true).events()),
                  wanted);
    }
    RawDatabase raw(path);
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM sqlite_master WHERE name LIKE 'activity_search_trigrams%'"), "0");

    store.emplace(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite);
    EXPECT_EQ(raw.scalar("PRAGMA user_version"), "1");
    EXPECT_EQ(raw.scalar("SELECT value FROM activity_metadata WHERE key = 'search_trigrams'"), "1");
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM activity_metadata WHERE key = 'search_trigrams_through'"), "0");
    expectTrigramIndexMatchesSearchTable(raw);
    EXPECT_EQ(ids(store->activityPage(0, 10000, std::nullopt, 1000, QString("alpha beta"), {}, true).events()),
              wanted);
    ActivityStore reader(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readOnly);
    EXPECT_EQ(ids(reader.activityPage(0, 10000, std::nullopt, 1000, QString("alpha beta"), {}, true).events()),
              wanted);
}

TEST_F(ActivityPages, AnInterruptedTrigramBuildResumesAndChangesMeanwhileKeepTheIndexExact)
{
    store.reset();
    {
        RawDatabase raw(path);
        removeTrigramIndex(raw);
        writeRawHistory(raw, 12000, "alpha");
        // The second batch fails; each position written is logged.
        raw.exec("CREATE TABLE positions (value INTEGER)");
        raw.exec("CREATE TRIGGER log_position AFTER INSERT ON activity_metadata "
                 "WHEN new.key = 'search_trigrams_through' BEGIN INSERT INTO positions VALUES (new.value); END");
        raw.exec("CREATE TRIGGER second_batch_fails BEFORE INSERT ON activity_metadata "
                 "WHEN new.key = 'search_trigrams_through' AND new.value > 5000 BEGIN SELECT RAISE(ABORT, 'full'); END");
    }
    store.emplace(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite);
    RawDatabase raw(path);
    EXPECT_EQ(raw.scalar("SELECT value FROM activity_metadata WHERE key = 'search_trigrams_through'"), "5000");
    EXPECT_EQ(raw.scalar("SELECT count(*) FROM activity_metadata WHERE key = 'search_trigrams'"), "0");

    // While the index is incomplete, pages walk the search table and stay complete.
    const auto count = [&](const char* query) {
        qint64 total = 0;
        std::optional<QString> cursor;
        do {
            const ActivityPage page = store->activityPage(0, 1e9, cursor, 1000, QString(query), {}, true);
            total += page.events().size();
            cursor = page.nextCursor();
        } while (cursor);
        return total;
    };
    EXPECT_EQ(count("alpha"), 12000);
    // Changes on both sides of the position: a new event, deletions of an
    // indexed and of a not yet indexed row, and a pruning.
    store->append(searchable("NEW", 20000, ActivityKind::contentChanged, "org.gnome.TextEditor", "Window",
                             QString("alpha late")));
    store->deleteEvent("R00000010");
    store->deleteEvent("R00009000");
    store->prune(101);

    raw.exec("DROP TRIGGER second_batch_fails");
    raw.exec("DELETE FROM positions");
    store.reset();
    store.emplace(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite);
    // The build went on after the position it had reached: its next batch
    // of 5,000 rows ends at docid 10,001, since 9,000 is gone.
    EXPECT_EQ(raw.scalar("SELECT min(value) FROM positions"), "10001");
    EXPECT_EQ(raw.scalar("SELECT value FROM activity_metadata WHERE key = 'search_trigrams'"), "1");
    expectTrigramIndexMatchesSearchTable(raw);
    EXPECT_EQ(count("alpha"), 12000 - 100 - 1 + 1);
    EXPECT_EQ(count("late"), 1);
    EXPECT_EQ(count("00009000"), 0);
}

TEST_F(ActivityPages, DeletionsAndReplacedSearchRowsKeepTheTrigramIndexExact)
{
    fillSearchableHistory();
    RawDatabase raw(path);
    // A search row whose event is gone, replaced when its event is appended again.
    raw.exec("INSERT INTO activity_search (event_id, occurred_at, kind, app_id, metadata, captured) "
             "VALUES ('BACK', 1, 'moment', 'x', 'orphaned words', '')");
    add(searchable("BACK", 1500, ActivityKind::windowChanged, "org.gnome.TextEditor", "returned window",
                   std::nullopt));
    expectTrigramIndexMatchesSearchTable(raw);
    EXPECT_TRUE(store->activityPage(0, 10000, std::nullopt, 10, QString("orphaned")).events().isEmpty());
    EXPECT_EQ(ids(store->activityPage(0, 10000, std::nullopt, 10, QString("returned")).events()),
              QStringList { "BACK" });

    store->deleteEvent("E005");
    stored.removeIf([](const ActivityEvent& e) { return e.id == "E005"; });
    store->prune(1030);
    stored.removeIf([](const ActivityEvent& e) { return e.occurredAt < 1030; });
    expectTrigramIndexMatchesSearchTable(raw);
    for (const char* query : { "alpha", "alpha beta", "cafe", "resume" }) {
        const Request request { .query = query, .content = true };
        EXPECT_EQ(walk(request, 5), expected(request)) << query;
    }

    store->deleteAll();
    stored.clear();
    expectTrigramIndexMatchesSearchTable(raw);
    EXPECT_EQ(raw.scalar("SELECT value FROM activity_metadata WHERE key = 'search_trigrams'"), "1");
    EXPECT_TRUE(store->activityPage(0, 10000, std::nullopt, 10, QString("alpha"), {}, true).events().isEmpty());
    add(searchable("AFTER", 1500, ActivityKind::windowChanged, "org.gnome.TextEditor", "alpha again",
                   std::nullopt));
    EXPECT_EQ(ids(store->activityPage(0, 10000, std::nullopt, 10, QString("alpha")).events()),
              QStringList { "AFTER" });
    expectTrigramIndexMatchesSearchTable(raw);
}
