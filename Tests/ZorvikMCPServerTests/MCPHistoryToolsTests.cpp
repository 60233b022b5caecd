// The tool handler in process, over a real store under a temporary folder.
#include "MCPHistoryTools.h"
#include "Prompts/MCPPrompts.h"
#include "TestHistory.h"
#include "ToolFailure.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace zorvik;

namespace {

const QJsonObject dayRange { { "start", "2026-03-02T00:00:00Z" }, { "end", "2026-03-03T00:00:00Z" } };

QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object.insert(key, value);
    return object;
}

/// Runs `during` after the wrapped service has answered a page.
class InterferingQuery final : public AIHistoryQuerying {
public:
    InterferingQuery(std::unique_ptr<AIHistoryQuerying> inner, std::function<void()> during)
        : m_inner(std::move(inner)), m_during(std::move(during)) {}
    QString scopeDescription() override { return m_inner->scopeDescription(); }
    AIHistoryPage list(const std::optional<QString>& start, const std::optional<QString>& end,
                       const std::optional<QString>& cursor, qint64 limit, const CancellationToken& token) override
    {
        AIHistoryPage page = m_inner->list(start, end, cursor, limit, token);
        m_during();
        return page;
    }
    AIHistoryPage search(const QString& query, const std::optional<QString>& start, const std::optional<QString>& end,
                         const std::optional<QString>& app, const std::optional<QString>& cursor, qint64 limit,
                         const CancellationToken& token) override
    {
        AIHistoryPage page = m_inner->search(query, start, end, app, cursor, limit, token);
        m_during();
        return page;
    }
    QList<AIHistoryRecord> get(const QStringList& ids, const CancellationToken& token) override
    {
        return m_inner->get(ids, token);
    }
    QSet<QString> seenEventIDs() override { return m_inner->seenEventIDs(); }

private:
    std::unique_ptr<AIHistoryQuerying> m_inner;
    std::function<void()> m_during;
};

class MCPHistoryToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = folder.path();
        ids = test::seedHistory(root, 30);
        access.save(true, false);
    }

    MCPHistoryTools tools(HistoryQueryFactory factory = {})
    {
        auto clock = std::make_shared<ManualClock>(test::seededDay + 10 * 86400);
        return MCPHistoryTools(test::seededDatabase(root), access, MaskingSettingsStore::inDirectory(root), clock,
                               std::move(factory));
    }
    QString failureText(const QString& tool, const QJsonObject& arguments, HistoryQueryFactory factory = {})
    {
        const MCPToolResult result = tools(std::move(factory)).call(tool, arguments);
        EXPECT_TRUE(result.isError) << result.text().toStdString();
        EXPECT_FALSE(result.structuredContent.has_value());
        return result.text();
    }
    QJsonObject success(const QString& tool, const std::optional<QJsonObject>& arguments)
    {
        const MCPToolResult result = tools().call(tool, arguments);
        EXPECT_FALSE(result.isError) << result.text().toStdString();
        return result.structuredContent.value_or(QJsonObject());
    }
    /// Deletes the oldest seeded event through the app's own read-write store.
    void deleteOneEvent()
    {
        ActivityStore(QUrl::fromLocalFile(test::seededDatabase(root)), ActivityStore::AccessMode::readWrite)
            .deleteEvent(ids.first());
    }

    QTemporaryDir folder;
    QString root;
    QList<QString> ids;
    MCPAccessStore access { folder.path() };
};

} // namespace

TEST_F(MCPHistoryToolsTest, HistoryChangesAndAccessChangesDuringACallFail)
{
    struct Case {
        const char* name;
        std::function<void()> during;
        QString text;
    };
    const QList<Case> cases {
        { "deletion after the page", [this] { deleteOneEvent(); }, MCPPrompts::historyChanged },
        { "access saved again", [this] { access.save(true, false); }, MCPPrompts::accessChanged },
        { "access switched off", [this] { access.save(false, false); }, MCPPrompts::accessChanged },
        { "content sharing switched on", [this] { access.save(true, true); }, MCPPrompts::accessChanged },
    };
    for (const Case& testCase : cases) {
        access.save(true, false);
        const auto factory = [&](const HistoryQueryRequest& request) -> std::unique_ptr<AIHistoryQuerying> {
            return std::make_unique<InterferingQuery>(MCPHistoryTools::makeQueryService(request), testCase.during);
        };
        EXPECT_EQ(failureText(QStringLiteral("zorvik_list_activity"), dayRange, factory), testCase.text)
            << testCase.name;
    }
    // After the deletion, a cursor from before it is refused.
    access.save(true, false);
    ids = test::seedHistory(root, 10) + ids.mid(1);
    const QJsonObject page = success(QStringLiteral("zorvik_list_activity"), with(dayRange, "limit", 3));
    deleteOneEvent();
    EXPECT_EQ(failureText(QStringLiteral("zorvik_list_activity"),
                          with(with(dayRange, "limit", 3), "cursor", page.value("nextCursor"))),
              MCPPrompts::invalidCursor);
}

TEST_F(MCPHistoryToolsTest, GateOrderAndArgumentFailures)
{
    struct Case {
        const char* name;
        QString tool;
        QJsonObject arguments;
        QString text;
    };
    const QJsonObject search = with(dayRange, "query", "report");
    const QList<Case> cases {
        { "unknown tool", "zorvik_delete", {}, MCPPrompts::unknownTool },
        { "status with a member", "zorvik_status", { { "x", 1 } }, MCPPrompts::unexpectedArguments },
        { "unexpected member", "zorvik_list_activity", with(dayRange, "query", "x"), MCPPrompts::unexpectedArguments },
        { "missing start", "zorvik_list_activity", { { "end", "2026-03-03T00:00:00Z" } },
          MCPPrompts::missingArgument("start") },
        { "start not a string", "zorvik_list_activity", with(dayRange, "start", 5), MCPPrompts::invalidStringArgument("start") },
        { "blank query", "zorvik_search_activity", with(search, "query", "  "), MCPPrompts::invalidStringArgument("query") },
        { "query of 301", "zorvik_search_activity", with(search, "query", QString(301, 'q')), MCPPrompts::invalidStringArgument("query") },
        { "empty cursor", "zorvik_list_activity", with(dayRange, "cursor", ""), MCPPrompts::invalidStringArgument("cursor") },
        { "blank app", "zorvik_search_activity", with(search, "app", " "), MCPPrompts::invalidStringArgument("app") },
        { "space for T", "zorvik_list_activity", with(dayRange, "start", "2026-03-02 00:00:00Z"), MCPPrompts::invalidDate },
        { "no zone", "zorvik_list_activity", with(dayRange, "start", "2026-03-02T00:00:00"), MCPPrompts::invalidDate },
        { "no leap day", "zorvik_list_activity", with(dayRange, "start", "2026-02-29T00:00:00Z"), MCPPrompts::invalidCalendarDate },
        { "second 60", "zorvik_list_activity", with(dayRange, "start", "2026-03-02T00:00:60Z"), MCPPrompts::invalidCalendarDate },
        { "calendar before zone", "zorvik_list_activity", with(dayRange, "start", "2026-02-30T00:00:00+24:00"), MCPPrompts::invalidCalendarDate },
        { "offset 24", "zorvik_list_activity", with(dayRange, "start", "2026-03-02T00:00:00+24:00"), MCPPrompts::invalidTimezone },
        { "start equals end", "zorvik_search_activity", with(search, "end", "2026-03-02T00:00:00Z"), MCPPrompts::invalidRange },
        { "list over eight days", "zorvik_list_activity", with(dayRange, "end", "2026-03-10T00:00:01Z"), MCPPrompts::invalidRange },
        { "limit 0", "zorvik_list_activity", with(dayRange, "limit", 0), MCPPrompts::invalidLimit },
        { "limit 41", "zorvik_list_activity", with(dayRange, "limit", 41), MCPPrompts::invalidLimit },
        { "limit 2.5", "zorvik_list_activity", with(dayRange, "limit", 2.5), MCPPrompts::invalidLimit },
        { "limit text", "zorvik_list_activity", with(dayRange, "limit", "20"), MCPPrompts::invalidLimit },
        { "limit true", "zorvik_list_activity", with(dayRange, "limit", true), MCPPrompts::invalidLimit },
        { "ids empty", "zorvik_get_activity", { { "ids", QJsonArray() } }, MCPPrompts::invalidIDs },
        { "ids 13", "zorvik_get_activity", { { "ids", QJsonArray::fromStringList(QStringList(13, "a")) } }, MCPPrompts::invalidIDs },
        { "ids not array", "zorvik_get_activity", { { "ids", "a" } }, MCPPrompts::invalidIDs },
        { "id empty", "zorvik_get_activity", { { "ids", QJsonArray { "a", "" } } }, MCPPrompts::invalidID },
        { "id of 201", "zorvik_get_activity", { { "ids", QJsonArray { QString(201, 'i') } } }, MCPPrompts::invalidID },
        { "foreign cursor", "zorvik_list_activity", with(dayRange, "cursor", "garbage"), MCPPrompts::invalidCursor },
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(failureText(testCase.tool, testCase.arguments), testCase.text) << testCase.name;

    // Accepted edge values.
    EXPECT_EQ(success("zorvik_list_activity", with(dayRange, "limit", 20.0)).value("records").toArray().size(), 20);
    EXPECT_FALSE(tools().call("zorvik_list_activity", with(dayRange, "end", "2026-03-10T00:00:00Z")).isError);
    EXPECT_FALSE(tools().call("zorvik_search_activity", with(search, "query", QString(300, 'q'))).isError);
    EXPECT_FALSE(tools().call("zorvik_get_activity", QJsonObject { { "ids", QJsonArray { "   " } } }).isError);
}

TEST_F(MCPHistoryToolsTest, AccessFileStatesAndMissingDatabase)
{
    // Unreadable access fails even the status tool, but an unknown tool is named first.
    for (const QByteArray& content : { QByteArray("{"), QByteArray("{}"), QByteArray(R"({"enabled":true})"),
                                       QByteArray(R"({"enabled":true,"includeAppContent":false,"revision":"x"})"),
                                       QByteArray(MCPAccessStore::maximumFileSize + 1, ' ') }) {
        QFile file(access.url);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        EXPECT_EQ(failureText("zorvik_status", {}), MCPPrompts::unreadableAccess);
        EXPECT_EQ(failureText("zorvik_nope", {}), MCPPrompts::unknownTool);
    }
    QFile::remove(access.url);
    const QJsonObject off = success("zorvik_status", std::nullopt);
    EXPECT_FALSE(off.value("enabled").toBool());
    EXPECT_EQ(off.value("timeZone"), "Europe/Berlin");
    EXPECT_EQ(off.value("currentTime"), "2026-03-12T00:00:00.000Z");
    EXPECT_EQ(failureText("zorvik_get_activity", { { "ids", QJsonArray { "a" } } }), MCPPrompts::accessDisabled);

    access.save(false, true);
    EXPECT_FALSE(success("zorvik_status", QJsonObject()).value("includeAppContent").toBool());
    access.save(true, true);
    EXPECT_TRUE(success("zorvik_status", QJsonObject()).value("includeAppContent").toBool());

    // Without a database, the store is opened before limits and ids are read, but after the range.
    for (const char* suffix : { "", "-wal", "-shm" })
        QFile::remove(test::seededDatabase(root) + QString::fromLatin1(suffix));
    EXPECT_FALSE(success("zorvik_status", QJsonObject()).value("databaseAvailable").toBool());
    EXPECT_EQ(failureText("zorvik_list_activity", with(dayRange, "limit", 0)), MCPPrompts::unavailableHistory);
    EXPECT_EQ(failureText("zorvik_get_activity", { { "ids", QJsonArray::fromStringList(QStringList(13, "a")) } }),
              MCPPrompts::unavailableHistory);
    EXPECT_EQ(failureText("zorvik_list_activity", with(dayRange, "end", dayRange.value("start"))), MCPPrompts::invalidRange);
    QFile junk(test::seededDatabase(root));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database");
    junk.close();
    EXPECT_TRUE(success("zorvik_status", QJsonObject()).value("databaseAvailable").toBool());
    EXPECT_EQ(failureText("zorvik_search_activity", with(dayRange, "query", "x")), MCPPrompts::unavailableHistory);
}

TEST_F(MCPHistoryToolsTest, RecordsAreMaskedBoundedAndOrdered)
{
    MaskingSettingsStore::inDirectory(root).save(RedactionOptions(true));
    const MCPToolResult result = tools().call("zorvik_list_activity", with(dayRange, "limit", 40));
    ASSERT_FALSE(result.isError) << result.text().toStdString();
    EXPECT_FALSE(result.text().contains("bob.sender@fastmail.fm"));
    EXPECT_TRUE(result.text().startsWith(R"({"records":[{"id":")"));
    const QJsonObject page = *result.structuredContent;
    EXPECT_EQ(page.value("records").toArray().size(), 30);
    EXPECT_FALSE(page.contains("nextCursor"));
    EXPECT_FALSE(result.text().contains("window text number"));  // app text is not shared
    const QJsonObject capture = page.value("capture").toObject();
    EXPECT_EQ(capture.value("gaps").toArray().at(0).toObject(),
              (QJsonObject { { "start", "2026-03-02T11:00:00Z" }, { "end", "2026-03-03T00:00:00Z" }, { "reason", "paused" } }));
    EXPECT_EQ(capture.value("notice"), MCPPrompts::captureNotice);

    // With content sharing on, window text comes along, and the get tool dedupes and sorts ids.
    access.save(true, true);
    const QJsonObject shared = success("zorvik_list_activity", with(dayRange, "limit", 40));
    EXPECT_TRUE(QJsonDocument(shared).toJson().contains("window text number"));
    const QString a = std::min(ids[3], ids[4]);
    const QString b = std::max(ids[3], ids[4]);
    const QJsonObject got = success("zorvik_get_activity", QJsonObject { { "ids", QJsonArray { b, a, a, "missing" } } });
    ASSERT_EQ(got.value("records").toArray().size(), 2);
    EXPECT_EQ(got.value("records").toArray().at(0).toObject().value("id"), a);
    EXPECT_FALSE(got.contains("capture"));
}

TEST(MCPDates, ParsesOffsetsAndFractions)
{
    EXPECT_DOUBLE_EQ(MCPHistoryTools::parseDate("2026-01-01T00:00:00+14:30"), 1767225600.0 - 14.5 * 3600);
    EXPECT_DOUBLE_EQ(MCPHistoryTools::parseDate("2026-01-01T00:00:00.5Z"), 1767225600.5);
    EXPECT_DOUBLE_EQ(MCPHistoryTools::parseDate("2024-02-29T00:00:00Z"), 1709164800.0);
    EXPECT_DOUBLE_EQ(MCPHistoryTools::parseDate("0001-01-01T00:00:00-01:00"), -62135596800.0 + 3600);
    EXPECT_THROW(MCPHistoryTools::parseDate("0000-01-01T00:00:00Z"), ToolFailure);
}
