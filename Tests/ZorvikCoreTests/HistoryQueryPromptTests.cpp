#include "ActivityStoreError.h"
#include "AppEnvironment.h"
#include "Clock.h"
#include "Json.h"
#include "Prompts/HistoryQueryPrompt.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace zorvik;

namespace {

constexpr Instant kOccurredAt = 1772753400.25; // Unix seconds

QByteArray golden(const QString& name)
{
    QFile file(QStringLiteral(ZORVIK_FIXTURES_DIR "/Prompts/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

QString pathLine(const QString& prompt) { return prompt.split('\n').value(3); }

void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

// Writes an activity database with the store's schema (version 1) holding one appshot event.
// Once ActivityStore exists, open it read-write on `path` here and append the same event
// instead, so the checks below run against a file the store itself made.
void createActivityDatabase(const QString& path, const QString& eventID)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
              SQLITE_OK);
    exec(db,
         "CREATE TABLE IF NOT EXISTS activity_events (id TEXT PRIMARY KEY NOT NULL, occurred_at REAL NOT NULL,"
         " kind TEXT NOT NULL, app_id TEXT NOT NULL, payload BLOB NOT NULL);"
         "CREATE INDEX IF NOT EXISTS activity_events_time ON activity_events(occurred_at);"
         "CREATE INDEX IF NOT EXISTS activity_events_page ON activity_events(occurred_at DESC, id DESC);"
         "CREATE TABLE IF NOT EXISTS activity_metadata (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL"
         " CHECK(typeof(value) = 'integer' AND value >= 0));"
         "INSERT OR IGNORE INTO activity_metadata (key, value) VALUES ('history_revision', 0);"
         "PRAGMA user_version = 1;");

    QJsonObject context { { "applicationID", "org.gnome.TextEditor" }, { "applicationName", "Text Editor" },
                          { "windowTitle", "notes.txt" },
                          { "source", QJsonObject { { "kind", "file" }, { "location", "/home/u/notes.txt" } } } };
    QJsonObject event { { "id", eventID },
                        { "occurredAt", Json::payloadDateValue(kOccurredAt) },
                        { "endedAt", Json::payloadDateValue(kOccurredAt + 5) },
                        { "kind", "appshot" },
                        { "context", context },
                        { "count", 1 },
                        { "note", "remember this" },
                        { "content", QJsonObject { { "text", "captured" }, { "visitedNodes", 3 }, { "truncated", false } } },
                        { "appshot", QJsonObject { { "imageWidth", 800 }, { "imageHeight", 600 } } } };
    const QByteArray payload = Json::compact(event);
    const QByteArray id = eventID.toUtf8();
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO activity_events VALUES (?, ?, ?, ?, ?)", -1, &insert, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(insert, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 2, kOccurredAt);
    sqlite3_bind_text(insert, 3, "appshot", -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, "org.gnome.TextEditor", -1, SQLITE_STATIC);
    sqlite3_bind_blob(insert, 5, payload.constData(), int(payload.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

struct ProcessResult {
    int exitCode;
    QString output;
};

ProcessResult run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(20000));
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()).trimmed() };
}

TEST(HistoryQueryPrompt, BuildsBothLanguagesFromAFileURL)
{
    const QUrl url = QUrl::fromLocalFile("/home/user/.local/share/Zorvik/activity.sqlite");
    EXPECT_EQ(HistoryQueryPrompt::make(url, "Europe/Berlin", AppLanguage::english).toUtf8(),
              golden("HistoryQuery.en.txt"));
    EXPECT_EQ(HistoryQueryPrompt::make(url, "Europe/Berlin", AppLanguage::simplifiedChinese).toUtf8(),
              golden("HistoryQuery.zh-Hans.txt"));

    // Dot segments are resolved; spaces and slashes stay as they are.
    const QUrl dotted = QUrl::fromLocalFile("/home/user/My Files/./x/../activity.sqlite");
    EXPECT_EQ(pathLine(HistoryQueryPrompt::make(dotted, "Europe/Berlin", AppLanguage::english)),
              "\"/home/user/My Files/activity.sqlite\"");

    // The app's own location derives from HOME.
    test::TemporaryHome home;
    const QString own = AppEnvironment::production().storageRoot() + "/activity.sqlite";
    EXPECT_EQ(own, home.path() + "/.local/share/Zorvik/activity.sqlite");
    EXPECT_EQ(pathLine(HistoryQueryPrompt::make(QUrl::fromLocalFile(own), "Europe/Berlin", AppLanguage::english)),
              "\"" + own + "\"");
}

TEST(HistoryQueryPrompt, RefusesLocationsThatAreNotFiles)
{
    for (const QUrl& url : { QUrl("https://example.com/activity.sqlite"), QUrl("sqlite:activity.sqlite"), QUrl(),
                             QUrl("file://") }) {
        try {
            HistoryQueryPrompt::make(url, "Europe/Berlin", AppLanguage::english);
            ADD_FAILURE() << "accepted " << url.toString().toStdString();
        } catch (const ActivityStoreError& error) {
            EXPECT_EQ(error.errorCase(), ActivityStoreError::Case::invalidLocation);
            EXPECT_EQ(error.message(), "The activity store requires a local file URL.");
        }
    }
}

TEST(HistoryQueryPrompt, SymbolicLinksStayUnresolved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("real"));
    ASSERT_TRUE(QFile::link(dir.path() + "/real", dir.path() + "/link"));
    const QString path = dir.path() + "/link/activity.sqlite";
    EXPECT_EQ(pathLine(HistoryQueryPrompt::make(QUrl::fromLocalFile(path), "UTC", AppLanguage::english)),
              "\"" + path + "\"");
}

TEST(HistoryQueryPrompt, EmbeddedPathReachesExactlyThatDatabase)
{
    struct Case {
        const char* folder;
        bool survivesShellDoubleQuotes; // JSON escaping equals sh double-quote escaping for these
    } cases[] = {
        { "with  spaces", true },
        { "quo\"te", true },
        { "back\\slash", true },
        { "trailing\\", true },
        { "中文 ünïcödé 🙂", true },
        { "mixed 'single' \"double\" \\ 目录", true },
        { "dollar $HOME and `tick`", false },
        { "line\nbreak\ttab", false },
    };
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = root.path() + "/" + QString::fromUtf8(c.folder);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + "/activity.sqlite";
        const QString eventID = QStringLiteral("EVENT-%1").arg(++index);
        createActivityDatabase(path, eventID);

        for (const AppLanguage language : AppLanguage::allCases()) {
            const QString quoted = pathLine(HistoryQueryPrompt::make(QUrl::fromLocalFile(path), "Europe/Berlin",
                                                                     language));
            // Decoded as the prompt asks, the JSON string is the path itself.
            const QJsonDocument decoded = QJsonDocument::fromJson("[" + quoted.toUtf8() + "]");
            ASSERT_TRUE(decoded.isArray()) << quoted.toStdString();
            EXPECT_EQ(decoded.array().at(0).toString(), path);
            EXPECT_EQ(quoted.count(u'/'), path.count(u'/')); // slashes are written as they are
            const ProcessResult direct = run("sqlite3", { "-readonly", decoded.array().at(0).toString(),
                                                "SELECT id FROM activity_events" });
            EXPECT_EQ(direct.exitCode, 0);
            EXPECT_EQ(direct.output, eventID);

            // The line used verbatim as a quoted word of a shell command reaches the file too.
            if (c.survivesShellDoubleQuotes) {
                const ProcessResult shell = run("/bin/sh",
                                      { "-c", "sqlite3 -readonly " + quoted + " 'SELECT id FROM activity_events'" });
                EXPECT_EQ(shell.exitCode, 0) << quoted.toStdString();
                EXPECT_EQ(shell.output, eventID);
            }
        }
    }
}

// Every table, column and payload field the prompt names exists in the database and holds what it says.
TEST(HistoryQueryPrompt, SchemaStatementsMatchTheActivityDatabase)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/activity.sqlite";
    createActivityDatabase(path, "E1");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto query = [&](const QString& sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK)
            << sql.toStdString() << ": " << sqlite3_errmsg(db);
        QList<QStringList> rows;
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            QStringList values;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
            rows << values;
        }
        sqlite3_finalize(statement);
        return rows;
    };

    const QString english = HistoryQueryPrompt::make(QUrl::fromLocalFile(path), "Europe/Berlin", AppLanguage::english);
    const QRegularExpression tablePattern("The current (\\w+) table contains ([\\w, ]+); (\\w+) is Unix seconds\\.");
    const QRegularExpressionMatch table = tablePattern.match(english);
    ASSERT_TRUE(table.hasMatch());
    EXPECT_EQ(table.captured(1), "activity_events");
    QStringList named = table.captured(2).replace(" and ", " ").split(", ");
    for (QString& name : named)
        name = name.trimmed();

    QMap<QString, QString> columns;
    for (const QStringList& row : query("PRAGMA table_info(" + table.captured(1) + ")"))
        columns.insert(row[1], row[2]);
    EXPECT_EQ(QSet<QString>(named.begin(), named.end()), QSet<QString>(columns.keyBegin(), columns.keyEnd()));
    EXPECT_EQ(columns.value(table.captured(3)), "REAL");
    EXPECT_EQ(columns.value("payload"), "BLOB");

    // occurred_at is Unix seconds; the payload's dates count from 2001-01-01 UTC; payload is a JSON blob.
    const QList<QStringList> times = query(
        "SELECT occurred_at, json_extract(CAST(payload AS TEXT), '$.occurredAt') + 978307200, typeof(payload),"
        " json_valid(CAST(payload AS TEXT)) FROM activity_events");
    ASSERT_EQ(times.size(), 1);
    EXPECT_DOUBLE_EQ(times[0][0].toDouble(), kOccurredAt);
    EXPECT_DOUBLE_EQ(times[0][1].toDouble(), kOccurredAt);
    EXPECT_EQ(times[0][2], "blob");
    EXPECT_EQ(times[0][3], "1");

    // The payload fields named in either language resolve in a recorded payload.
    const QRegularExpression fieldPattern("\\b(?:context|content|appshot)\\.[a-zA-Z]+|\\bnote\\b|\\b(?:occurredAt|endedAt)\\b");
    for (const AppLanguage language : AppLanguage::allCases()) {
        const QString prompt = HistoryQueryPrompt::make(QUrl::fromLocalFile(path), "Europe/Berlin", language);
        QSet<QString> fields;
        for (const QRegularExpressionMatch& match : fieldPattern.globalMatch(prompt))
            fields.insert(match.captured());
        EXPECT_EQ(fields.size(), 9) << language.rawValue().toStdString();
        for (const QString& field : fields) {
            const QList<QStringList> found = query("SELECT json_type(CAST(payload AS TEXT), '$." + field
                                                   + "') IS NOT NULL FROM activity_events");
            EXPECT_EQ(found.value(0).value(0), "1") << field.toStdString();
        }
        for (const QString& column : columns.keys())
            EXPECT_TRUE(prompt.contains(column)) << column.toStdString();
        EXPECT_TRUE(prompt.contains("activity_events"));
    }
    sqlite3_close(db);
}

} // namespace
