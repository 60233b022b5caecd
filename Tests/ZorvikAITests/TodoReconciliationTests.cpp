#include "DayRequestTestSupport.h"

#include "Prompts/PromptCatalog.h"
#include "TodoManualMarks.h"

using namespace zorvik;
using namespace zorvik::test;

namespace {

const QUuid kExistingID = QUuid::fromString(QStringLiteral("{6f1c2a7e-9b0d-4c3e-8a51-2f7d9e4b6c10}"));

ModelToolCall call(const QString& id, const QString& name, const QJsonObject& arguments = {})
{
    return { id, name, QString::fromUtf8(jsonText(arguments)) };
}

QJsonObject createArguments(const QString& text, const QStringList& ids = { "r0" })
{
    return { { "text", text }, { "sourceEventIDs", QJsonArray::fromStringList(ids) }, { "reason", "Seen in r0" } };
}

TodoSnapshot snapshotWithOneItem()
{
    TodoSnapshot snapshot(3);
    TodoItem item;
    item.id = kExistingID;
    item.text = QStringLiteral("Send the report");
    item.status = TodoStatus::completed;
    item.manualStatus = TodoStatus::completed;
    item.sourceEventIDs = { "r1" };
    item.reason = QStringLiteral("Marked by hand");
    item.updatedAt = 1772300000;
    snapshot.items.append(item);
    return snapshot;
}

ReviewInput todoInput(int count)
{
    return ReviewInput(1772323200, "Europe/Berlin", historyRecords(count), count, false, AppLanguage::english);
}

class TodoReconciliationTest : public DayRequestTest {
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1772360000);
    TodoToolSession session { snapshotWithOneItem(), { "r0", "r1", "r2" }, clock };
};

} // namespace

TEST_F(TodoReconciliationTest, listThenCreateThenUpdate)
{
    server.enqueue(FakeReply::toolCalls({ call("c1", "list_todos") }));
    server.enqueue(FakeReply::toolCalls({ call("c2", "create_todo", createArguments("  Book the venue "))}));
    server.enqueue(FakeReply::toolCalls({ call("c3", "update_todo",
                                               { { "id", kExistingID.toString(QUuid::WithoutBraces) },
                                                 { "text", "Send the final report" },
                                                 { "status", "pending" },
                                                 { "sourceEventIDs", QJsonArray { "r1", "r2" } },
                                                 { "reason", "Draft finished in r2" } }) }));
    server.enqueue(FakeReply::completion("Updated the list."));
    engine().reconcileTodos(todoInput(3), session, {});

    const TodoSnapshot result = session.result();
    ASSERT_EQ(result.items.size(), 2);
    const TodoItem& updated = result.items.at(0);
    EXPECT_EQ(updated.text, "Send the final report");
    EXPECT_EQ(updated.status, TodoStatus::completed) << "the user's own mark wins";
    EXPECT_EQ(updated.sourceEventIDs, QStringList({ "r1", "r2" }));
    EXPECT_EQ(updated.updatedAt, 1772360000);
    EXPECT_EQ(result.items.at(1).text, "Book the venue");
    EXPECT_EQ(result.items.at(1).status, TodoStatus::pending);

    ASSERT_EQ(server.requestCount(), 4);
    const QJsonObject first = server.requests().at(0).json();
    EXPECT_EQ(first.value("tool_choice").toString(), "required");
    EXPECT_EQ(server.requests().at(1).json().value("tool_choice").toString(), "auto");
    EXPECT_EQ(first.value("max_tokens").toInt(first.value("max_completion_tokens").toInt()), 2000);
    QStringList toolNames;
    for (const QJsonValue& tool : first.value("tools").toArray())
        toolNames.append(tool["function"]["name"].toString());
    EXPECT_EQ(toolNames, QStringList({ "list_todos", "create_todo", "update_todo" }));
    const QJsonObject updateSchema = first.value("tools").toArray().at(2)["function"]["parameters"].toObject();
    EXPECT_EQ(updateSchema.value("required").toArray(),
              QJsonArray({ "id", "reason", "sourceEventIDs", "status", "text" }));
    EXPECT_EQ(updateSchema.value("additionalProperties"), QJsonValue(false));
    EXPECT_TRUE(systemText(0).startsWith(PromptCatalog::Cloud::grounding("Europe/Berlin", 1772359200.0)
                                         + PromptCatalog::Cloud::todos(AppLanguage::english)));
    EXPECT_TRUE(userText(0).startsWith(R"([{"app":"Text Editor")"));
    // The list the model read carries the item with its ID and the user's status.
    const QString listResult = QString::fromUtf8(server.requests().at(1).body);
    EXPECT_TRUE(listResult.contains(kExistingID.toString(QUuid::WithoutBraces).toUpper())) << listResult.toStdString();
}

TEST_F(TodoReconciliationTest, refusedEditsAndEndingsFailTheWholeRefresh)
{
    // Create before list: refused, and the later list does not help.
    server.enqueue(FakeReply::toolCalls({ call("c1", "create_todo", createArguments("Book the venue")) }));
    server.enqueue(FakeReply::toolCalls({ call("c2", "list_todos") }));
    server.enqueue(FakeReply::completion("Done."));
    EXPECT_EQ(aiFailure([&] { engine().reconcileTodos(todoInput(3), session, {}); }), AIError::Case::invalidResponse);
    EXPECT_EQ(server.requestCount(), 3);
    EXPECT_EQ(aiFailure([&] { session.result(); }), AIError::Case::invalidResponse);

    const QList<std::tuple<const char*, QJsonObject>> refused {
        { "an ID that was not prepared", createArguments("Book", { "zz" }) },
        { "a repeated ID", createArguments("Book", { "r0", "r0" }) },
        { "an empty reason", { { "text", "Book" }, { "sourceEventIDs", QJsonArray { "r0" } }, { "reason", " " } } },
    };
    for (const auto& [name, arguments] : refused) {
        SCOPED_TRACE(name);
        TodoToolSession fresh(snapshotWithOneItem(), { "r0", "r1" }, clock);
        server.enqueue(FakeReply::toolCalls({ call("l", "list_todos") }));
        server.enqueue(FakeReply::toolCalls({ call("c", "create_todo", arguments) }));
        server.enqueue(FakeReply::toolCalls({ call("d", "create_todo", createArguments("Valid one")) }));
        server.enqueue(FakeReply::completion("Done."));
        EXPECT_EQ(aiFailure([&] { engine().reconcileTodos(todoInput(3), fresh, {}); }), AIError::Case::invalidResponse);
    }
}

TEST_F(TodoReconciliationTest, lengthFinishFailsEvenAfterValidEdits)
{
    server.enqueue(FakeReply::toolCalls({ call("c1", "list_todos") }));
    server.enqueue(FakeReply::toolCalls({ call("c2", "create_todo", createArguments("Book the venue")) }));
    server.enqueue(FakeReply::completion("Cut off", QStringLiteral("length")));
    EXPECT_EQ(aiFailure([&] { engine().reconcileTodos(todoInput(3), session, {}); }), AIError::Case::invalidResponse);

    // Listing and stopping with no edits succeeds and changes nothing.
    TodoToolSession unchanged(snapshotWithOneItem(), { "r0" }, clock);
    server.enqueue(FakeReply::toolCalls({ call("c1", "list_todos") }));
    server.enqueue(FakeReply::completion("Nothing to change."));
    engine().reconcileTodos(todoInput(3), unchanged, {});
    EXPECT_EQ(unchanged.result(), snapshotWithOneItem());

    // No records: refused before any request.
    const int before = server.requestCount();
    EXPECT_EQ(aiFailure([&] { engine().reconcileTodos(todoInput(0), unchanged, {}); }), AIError::Case::noHistory);
    EXPECT_EQ(server.requestCount(), before);
}

TEST_F(TodoReconciliationTest, twelfthStepEndsTheLoop)
{
    server.enqueue(FakeReply::toolCalls({ call("c0", "list_todos") }));
    server.enqueue(FakeReply::toolCalls({ call("c1", "create_todo", createArguments("Book the venue")) }));
    for (int i = 2; i < 14; ++i)
        server.enqueue(FakeReply::toolCalls({ call(QStringLiteral("c%1").arg(i), "list_todos") }));
    // The twelfth step still calls tools, so the generation did not end normally.
    EXPECT_EQ(aiFailure([&] { engine().reconcileTodos(todoInput(3), session, {}); }), AIError::Case::invalidResponse);
    EXPECT_EQ(server.requestCount(), 12);
    // The edits made up to then are in the session.
    EXPECT_EQ(session.result().items.size(), 2);
}

TEST_F(TodoReconciliationTest, cancellationBeforeTheFirstStep)
{
    const CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_THROW(engine().reconcileTodos(todoInput(3), session, cancelled), CancellationError);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(TodoReconciliationTest, markMadeByHandDuringARefreshSurvivesWithTheLaterTime)
{
    // The refresh starts from a list without marks; the model rewrites both items at 1772360000.
    TodoSnapshot start = snapshotWithOneItem();
    start.items[0].manualStatus.reset();
    start.items[0].status = TodoStatus::pending;
    TodoItem second = start.items[0];
    second.id = QUuid::createUuid();
    second.text = "Book the venue";
    start.items.append(second);
    TodoToolSession refresh(start, { "r0", "r1" }, clock);
    refresh.list();
    for (const TodoItem& item : start.items)
        refresh.update(item.id, item.text, TodoStatus::uncertain, { "r1" }, "Unclear from the day");
    const TodoSnapshot result = refresh.result();

    for (const Instant markedAt : { 1772370000.0, 1772350000.0 }) {
        SCOPED_TRACE(markedAt);
        // Meanwhile the user marked the first item done; the stored list also holds a marked item the
        // refresh dropped, and no longer the second one.
        TodoSnapshot latest = start;
        latest.items[0].status = TodoStatus::completed;
        latest.items[0].manualStatus = TodoStatus::completed;
        latest.items[0].updatedAt = markedAt;
        latest.items[1].id = QUuid::createUuid();
        latest.items[1].manualStatus = TodoStatus::pending;

        const TodoSnapshot merged = TodoManualMarks::carriedOver(result, latest);
        ASSERT_EQ(merged.items.size(), 2) << "the merge brings nothing back and removes nothing";
        EXPECT_EQ(merged.items[0].status, TodoStatus::completed);
        EXPECT_EQ(merged.items[0].manualStatus, TodoStatus::completed);
        EXPECT_EQ(merged.items[0].updatedAt, std::max(markedAt, 1772360000.0));
        EXPECT_EQ(merged.items[0].reason, "Unclear from the day");
        EXPECT_EQ(merged.items[1], result.items[1]);
    }
}
