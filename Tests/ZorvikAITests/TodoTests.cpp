#include "AIError.h"
#include "AppEnvironment.h"
#include "Json.h"
#include "TestSupport.h"
#include "TodoStore.h"
#include "TodoToolSession.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <functional>
#include <sys/stat.h>

using namespace zorvik;

namespace {

const QString kItemID = QStringLiteral("3F2504E0-4F89-41D3-9A0C-0305E82C3301");

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TodoItem item(const QString& text, std::optional<TodoStatus> manualStatus = std::nullopt)
{
    return TodoItem { QUuid::createUuid(), text, TodoStatus::pending, { QStringLiteral("E1") },
                      QStringLiteral("Seen in the editor."), 1700000000.0, manualStatus };
}

AIError::Case errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const AIError& error) {
        return error.errorCase();
    }
    ADD_FAILURE() << "no AIError thrown";
    return AIError::Case::requestFailed;
}

} // namespace

TEST(TodoStore, roundTripsTheFileAndTreatsAnotherRevisionAsEmpty)
{
    test::TemporaryHome home;
    const QString folder = AppEnvironment::production().storageRoot() + QStringLiteral("/AI");
    const TodoStore store(folder);
    const QString path = folder + QStringLiteral("/todos.json");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // No file: an empty list for the asked revision.
    EXPECT_EQ(store.load(5), TodoSnapshot(5));

    // Omitted keys stay omitted: no manual status, no generation time, no configuration.
    const QByteArray stored = R"({"items":[{"id":")" + kItemID.toUtf8()
        + R"(","text":"Send the invoice","status":"uncertain","sourceEventIDs":["E1","E2"],)"
          R"("reason":"Drafted but not sent.","updatedAt":794098861.5}],"revision":5})";
    writeFile(path, stored);
    const TodoSnapshot loaded = store.load(5);
    ASSERT_EQ(loaded.items.size(), 1);
    EXPECT_EQ(loaded.items.at(0).id, QUuid(kItemID));
    EXPECT_EQ(loaded.items.at(0).status, TodoStatus::uncertain);
    EXPECT_EQ(loaded.items.at(0).manualStatus, std::nullopt);
    EXPECT_EQ(loaded.items.at(0).updatedAt, 794098861.5 + kReferenceDateOffset);
    EXPECT_EQ(loaded.generatedAt, std::nullopt);
    EXPECT_EQ(loaded.configuration, std::nullopt);
    store.save(loaded);
    EXPECT_EQ(Json::parseObject(fileBytes(path)), Json::parseObject(stored));
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // Every key present comes back too, with the id in upper case.
    TodoSnapshot full = loaded;
    full.items[0].manualStatus = TodoStatus::completed;
    full.generatedAt = 1780000000.25;
    full.configuration = AIConfiguration { AIBackend::cloud, "https://api.example.com/v1", "gpt-test", true, true };
    store.save(full);
    EXPECT_EQ(store.load(5), full);
    EXPECT_TRUE(fileBytes(path).contains(kItemID.toUtf8()));
    EXPECT_TRUE(fileBytes(path).contains(R"("manualStatus":"completed")"));

    // Another revision: an empty list for the asked one, and the file stays as it is.
    const QByteArray before = fileBytes(path);
    EXPECT_EQ(store.load(6), TodoSnapshot(6));
    EXPECT_EQ(fileBytes(path), before);

    // Damaged files fail and are left in place.
    for (const QByteArray& damaged : { QByteArray(R"({"revision":5})"),
                                       QByteArray(before).replace("\"uncertain\"", "\"maybe\""),
                                       QByteArray(before).replace(kItemID.toUtf8(), "not-a-uuid"),
                                       QByteArray("[]") }) {
        SCOPED_TRACE(damaged.toStdString());
        writeFile(path, damaged);
        EXPECT_THROW(store.load(5), JsonDecodeError);
        EXPECT_EQ(fileBytes(path), damaged);
    }

    store.clear();
    EXPECT_FALSE(QFileInfo::exists(path));
    store.clear();
}

TEST(TodoToolSession, validatesEveryEdit)
{
    const QString combining = QStringLiteral("e\u0301"); // one character, two UTF-16 units
    const QStringList one { "E1" };
    struct Case {
        const char* name;
        QString text;
        QStringList ids;
        QString reason;
        bool valid;
    };
    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty.append(QStringLiteral("E%1").arg(i));
    const QList<Case> cases {
        { "plain", "Reply to Dana", one, "Asked twice.", true },
        { "300 characters in clusters", combining.repeated(300), one, "r", true },
        { "301 characters", combining.repeated(301), one, "r", false },
        { "limit counts before trimming", QString(295, 'a') + QString(10, ' '), one, "r", false },
        { "blank text", "  \n\t ", one, "r", false },
        { "empty text", "", one, "r", false },
        { "1000-character reason", "t", one, combining.repeated(1000), true },
        { "1001-character reason", "t", one, QString(1001, 'r'), false },
        { "blank reason", "t", one, "\u3000 \n", false },
        { "no ids", "t", {}, "r", false },
        { "20 ids", "t", twenty, "r", true },
        { "21 ids", "t", twenty + QStringList { "E21" }, "r", false },
        { "an id twice", "t", { "E1", "E2", "E1" }, "r", false },
        { "an id not permitted", "t", { "E1", "E99" }, "r", false },
    };
    // E21 and E99 are not permitted.
    const QSet<QString> permitted(twenty.cbegin(), twenty.cend());
    const TodoItem stored = item("Stored task");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TodoSnapshot snapshot(1);
        snapshot.items = { stored };
        for (bool viaUpdate : { false, true }) {
            TodoToolSession session(snapshot, permitted);
            session.list();
            const std::function<void()> edit = [&] {
                if (viaUpdate)
                    session.update(stored.id, c.text, TodoStatus::completed, c.ids, c.reason);
                else
                    session.create(c.text, c.ids, c.reason);
            };
            if (c.valid) {
                EXPECT_NO_THROW(edit());
                EXPECT_NO_THROW(session.result());
            } else {
                EXPECT_EQ(errorOf(edit), AIError::Case::invalidResponse);
                EXPECT_EQ(errorOf([&] { session.result(); }), AIError::Case::invalidResponse);
            }
        }
    }
}

TEST(TodoToolSession, createsUpdatesAndKeepsTheUsersStatus)
{
    auto clock = std::make_shared<ManualClock>(1780000000.0);
    TodoSnapshot snapshot(3);
    snapshot.generatedAt = 1770000000.0;
    const TodoItem manual = item("Pay rent", TodoStatus::completed);
    const TodoItem other = item("Call the bank");
    snapshot.items = { manual, other };
    TodoToolSession session(snapshot, { "E1", "E2", "E3" }, clock);

    // Nothing may be edited before the list was read, and the session stays failed.
    EXPECT_EQ(errorOf([&] { session.create("New task", { "E1" }, "r"); }), AIError::Case::invalidResponse);
    EXPECT_EQ(session.list(), snapshot.items);
    const TodoItem created = session.create("  Write the report \n", { "E2" }, "  Draft open. ");
    EXPECT_EQ(created.text, QStringLiteral("Write the report"));
    EXPECT_EQ(created.reason, QStringLiteral("  Draft open. "));
    EXPECT_EQ(created.status, TodoStatus::pending);
    EXPECT_EQ(created.updatedAt, clock->now());
    EXPECT_EQ(created.manualStatus, std::nullopt);
    EXPECT_EQ(errorOf([&] { session.result(); }), AIError::Case::invalidResponse);

    TodoToolSession fresh(snapshot, { "E1", "E2", "E3" }, clock);
    fresh.list();
    // A text differing only in case and surrounding space is the existing item, untouched.
    EXPECT_EQ(fresh.create(" pAY RENT\t", { "E3" }, "Other reason"), manual);

    // The model cannot override the user's status; everything else changes in place.
    clock->advance(60);
    const TodoItem updated = fresh.update(manual.id, " Pay the rent ", TodoStatus::pending, { "E3", "E1" }, "Paid? ");
    EXPECT_EQ(updated.status, TodoStatus::completed);
    EXPECT_EQ(updated.manualStatus, TodoStatus::completed);
    EXPECT_EQ(updated.text, QStringLiteral("Pay the rent"));
    EXPECT_EQ(updated.sourceEventIDs, QStringList({ "E3", "E1" }));
    EXPECT_EQ(updated.reason, QStringLiteral("Paid? "));
    EXPECT_EQ(updated.updatedAt, clock->now());
    const TodoItem changed = fresh.update(other.id, "Call the bank", TodoStatus::uncertain, { "E1" }, "Unclear.");
    EXPECT_EQ(changed.status, TodoStatus::uncertain);
    // An update may give an item the text of another one.
    EXPECT_NO_THROW(fresh.update(other.id, "Pay the rent", TodoStatus::pending, { "E1" }, "r"));

    TodoSnapshot expected = snapshot;
    expected.items = { updated, fresh.list().at(1) };
    EXPECT_EQ(fresh.result(), expected);
    EXPECT_EQ(fresh.result().generatedAt, snapshot.generatedAt);

    // An unknown id fails and ends the session's result; later edits still apply.
    EXPECT_EQ(errorOf([&] { fresh.update(QUuid::createUuid(), "x", TodoStatus::pending, { "E1" }, "r"); }),
              AIError::Case::invalidResponse);
    fresh.create("Later task", { "E1" }, "r");
    EXPECT_EQ(fresh.list().size(), 3);
    EXPECT_EQ(errorOf([&] { fresh.result(); }), AIError::Case::invalidResponse);
}

TEST(TodoToolSession, holdsAtMost200Items)
{
    TodoSnapshot snapshot(1);
    for (int i = 0; i < 199; ++i)
        snapshot.items.append(item(QStringLiteral("Task %1").arg(i)));
    TodoToolSession session(snapshot, { "E1" });
    session.list();
    session.create("Task 199", { "E1" }, "r");
    EXPECT_EQ(session.list().size(), 200);
    // A duplicate is still found when the list is full.
    EXPECT_EQ(session.create("task 5 ", { "E1" }, "r"), snapshot.items.at(5));
    EXPECT_NO_THROW(session.result());
    EXPECT_EQ(errorOf([&] { session.create("One more", { "E1" }, "r"); }), AIError::Case::contextLimit);
    EXPECT_EQ(session.list().size(), 200);
    EXPECT_EQ(errorOf([&] { session.result(); }), AIError::Case::invalidResponse);
}
