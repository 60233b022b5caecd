// ZorvikMCP as a child process: the command line, raw JSON-RPC over its pipes
// and access changes between calls.
#include "AppshotTestImages.h"
#include "MCPAccessStore.h"
#include "MCPServer.h"
#include "Prompts/MCPPrompts.h"
#include "TestHistory.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zorvik;

namespace {

const QString program = QStringLiteral(ZORVIK_BIN_DIR "/ZorvikMCP");
const QByteArray usage =
    "ZorvikMCP \xE2\x80\x94 local, read-only Zorvik history over MCP stdio.\n\nUsage: ZorvikMCP [--environment "
    "development|production]\n\nSelect the matching Zorvik environment explicitly in your MCP client.\nWithout "
    "--environment, the executable uses its app/build environment.\nSaved history is available until you delete it. "
    "Query at most eight days\nper range and use pagination. The process opens no network listener and\nmakes no "
    "model requests. Standard input/output carry MCP messages.\n";
const QByteArray commandLineError =
    "ZorvikMCP: Use ZorvikMCP [--environment development|production]. Run --help for details.\n";
const QByteArray initialize = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"raw-pipe"}}})";

/// The bare environment agent clients give the server.
QProcessEnvironment bareEnvironment(const QString& home)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("USER"), QStringLiteral("zorvik"));
    return environment;
}

/// One running server and its output lines.
class Server {
public:
    explicit Server(const QString& home, const QString& executable = program,
                    const QStringList& arguments = { QStringLiteral("--environment"), QStringLiteral("development") })
    {
        m_process.setProcessEnvironment(bareEnvironment(home));
        m_process.start(executable, arguments);
        EXPECT_TRUE(m_process.waitForStarted(5000));
    }
    ~Server()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    void send(const QByteArray& line) { m_process.write(line + "\n"); }
    /// Waits until `count` lines have come.
    QList<QJsonDocument> lines(int count)
    {
        test::waitUntil([&] {
            m_output += m_process.readAllStandardOutput();
            return m_output.count('\n') >= count;
        });
        QList<QJsonDocument> documents;
        for (const QByteArray& line : m_output.split('\n')) {
            if (!line.isEmpty())
                documents.append(QJsonDocument::fromJson(line));
        }
        return documents;
    }
    QJsonObject request(int id, const QString& tool, const QJsonObject& arguments)
    {
        const QJsonObject message { { "jsonrpc", "2.0" }, { "id", id }, { "method", "tools/call" },
                                    { "params", QJsonObject { { "name", tool }, { "arguments", arguments } } } };
        send(QJsonDocument(message).toJson(QJsonDocument::Compact));
        const QList<QJsonDocument> all = lines(++m_expected);
        return all.isEmpty() ? QJsonObject() : all.last().object();
    }
    void expectLines(int count) { m_expected = count; }
    /// Closes standard input; true when the process then ends with status 0.
    bool closeAndExitCleanly(int expectedStatus = 0)
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            return false;
        m_output += m_process.readAllStandardOutput();
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == expectedStatus;
    }
    /// Every answer written, by id ("id" as text, "null" for none).
    QMap<QString, QJsonObject> answers() const
    {
        QMap<QString, QJsonObject> byID;
        for (const QByteArray& line : m_output.split('\n')) {
            if (line.isEmpty())
                continue;
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            const QJsonValue id = object.value("id");
            byID.insert(id.isString() ? id.toString() : id.isDouble() ? QString::number(id.toInteger()) : "null", object);
        }
        return byID;
    }
    QByteArray output() const { return m_output; }
    QByteArray errors() { return m_process.readAllStandardError(); }

private:
    QProcess m_process;
    QByteArray m_output;
    int m_expected = 0;
};

/// "id:result", "id:code" for an error, "[…]" for a batch answer.
QString summary(const QJsonValue& message)
{
    if (message.isArray()) {
        QStringList items;
        for (const QJsonValue& item : message.toArray())
            items.append(summary(item));
        return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    const QJsonObject object = message.toObject();
    const QJsonValue id = object.value("id");
    const QString name = id.isNull() ? QStringLiteral("null") : id.isString() ? id.toString() : QString::number(id.toInt());
    if (object.contains("error"))
        return name + QLatin1Char(':') + QString::number(object.value("error").toObject().value("code").toInt());
    return name + QStringLiteral(":result");
}

QList<QJsonObject> filesUnder(const QString& folder)
{
    QList<QJsonObject> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QJsonObject { { "path", it.next() } });
    return files;
}

} // namespace

TEST(ServerCommandLine, HelpAndEveryUnsupportedForm)
{
    struct Case {
        QStringList arguments;
        int status;
        QByteArray standardOutput;
        QByteArray standardError;
    };
    const QList<Case> cases {
        { { "--help" }, 0, usage, "" },
        { { "-h" }, 0, usage, "" },
        { { "--help", "--environment", "development" }, 1, "", commandLineError },
        { { "-h", "-h" }, 1, "", commandLineError },
        { { "--environment" }, 1, "", commandLineError },
        { { "--environment", "Development" }, 1, "", commandLineError },
        { { "--environment", "production", "extra" }, 1, "", commandLineError },
        { { "--env", "development" }, 1, "", commandLineError },
        { { "development" }, 1, "", commandLineError },
        { { "-H" }, 1, "", commandLineError },
    };
    QTemporaryDir scratch;
    for (const Case& testCase : cases) {
        QProcess process;
        // No storage root exists under this home, and it may never be created.
        process.setProcessEnvironment(bareEnvironment(scratch.path() + QStringLiteral("/missing-home")));
        process.start(program, testCase.arguments);
        ASSERT_TRUE(process.waitForFinished(5000)) << testCase.arguments.join(' ').toStdString();
        EXPECT_EQ(process.exitCode(), testCase.status) << testCase.arguments.join(' ').toStdString();
        EXPECT_EQ(process.readAllStandardOutput(), testCase.standardOutput) << testCase.arguments.join(' ').toStdString();
        EXPECT_EQ(process.readAllStandardError(), testCase.standardError) << testCase.arguments.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(scratch.path() + QStringLiteral("/missing-home")));
}

TEST(ServerRawPipe, ProtocolCases)
{
    struct Case {
        const char* name;
        bool initializeFirst;
        QList<QByteArray> input;
        QStringList expected;
    };
    const QList<Case> cases {
        { "tools/call before initialize is refused", false,
          { R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"zorvik_status"}})",
            R"({"jsonrpc":"2.0","id":8,"method":"tools/list"})", initialize },
          { "7:-32600", "8:-32600", "1:result" } },
        { "parse error", true, { "{not json", R"({"jsonrpc":"2.0","id":2,"method":"ping"})" },
          { "1:result", "null:-32700", "2:result" } },
        { "unknown method", true,
          { R"({"jsonrpc":"2.0","id":"r","method":"resources/list"})",
            R"({"jsonrpc":"2.0","id":3,"method":"prompts/list","params":{}})" },
          { "1:result", "r:-32601", "3:-32601" } },
        { "notifications get no reply", true,
          { R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
            R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":99}})",
            R"({"jsonrpc":"2.0","method":"notifications/unknown"})", R"({"jsonrpc":"2.0","id":4,"method":"ping"})" },
          { "1:result", "4:result" } },
        { "malformed requests and params", true,
          { R"({"jsonrpc":"1.0","id":5,"method":"ping"})", R"([])", R"(42)",
            R"({"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"name":"zorvik_status","arguments":[1]}})",
            R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"arguments":{}}})",
            R"({"jsonrpc":"2.0","id":8,"method":"initialize","params":{}})" },
          { "1:result", "5:-32600", "null:-32600", "null:-32600", "6:-32602", "7:-32602", "8:-32600" } },
        { "trailing carriage return, split writes and batches", true,
          { "{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":\"ping\"}\r",
            R"([{"jsonrpc":"2.0","id":10,"method":"ping"},{"jsonrpc":"2.0","method":"notifications/initialized"},{"jsonrpc":"2.0","id":11,"method":"tools/call","params":{"name":"zorvik_status"}}])",
            R"([{"jsonrpc":"2.0","method":"notifications/initialized"}])" },
          { "1:result", "9:result", "[10:result,11:result]" } },
    };
    for (const Case& testCase : cases) {
        test::TemporaryHome home;
        Server server(home.path());
        if (testCase.initializeFirst)
            server.send(initialize);
        for (const QByteArray& line : testCase.input)
            server.send(line);
        QStringList answers;
        for (const QJsonDocument& document : server.lines(int(testCase.expected.size())))
            answers.append(summary(document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object())));
        EXPECT_TRUE(server.closeAndExitCleanly()) << testCase.name;
        EXPECT_EQ(answers, testCase.expected) << testCase.name;
        EXPECT_EQ(server.output().count('\n'), testCase.expected.size()) << testCase.name;
        EXPECT_EQ(server.errors(), QByteArray()) << testCase.name;
    }
}

TEST(ServerRawPipe, ClosingInputAtOnceExitsWithoutWritingAnything)
{
    test::TemporaryHome home;
    Server server(home.path());
    EXPECT_TRUE(server.closeAndExitCleanly());
    EXPECT_EQ(server.output(), QByteArray());
    EXPECT_TRUE(filesUnder(home.path()).isEmpty());
}

TEST(ServerRawPipe, UnwritableMCPFolderStillCompletesTheHandshake)
{
    test::TemporaryHome home;
    const QString root = home.path() + QStringLiteral("/.local/share/Zorvik Dev");
    ASSERT_TRUE(QDir().mkpath(root));
    // A file where the MCP folder belongs: the last-client file cannot be written (even as root).
    QFile blocker(root + QStringLiteral("/MCP"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Server server(home.path());
    server.send(initialize);
    server.send(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    server.send(R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})");
    server.expectLines(2);
    const QJsonObject status = server.request(3, QStringLiteral("zorvik_status"), {});
    const QList<QJsonDocument> lines = server.lines(3);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].object().value("result").toObject().value("serverInfo").toObject().value("name"), "zorvik");
    EXPECT_EQ(lines[1].object().value("result").toObject().value("tools").toArray().size(), 5);
    // The access file path is blocked too: the status tool reports it as unreadable, as a tool result.
    EXPECT_TRUE(status.value("result").toObject().value("isError").toBool());
    EXPECT_TRUE(server.closeAndExitCleanly());
}

TEST(ServerProcess, SwitchingAccessOffBetweenCallsRefusesTheNext)
{
    test::TemporaryHome home;
    const QString root = home.path() + QStringLiteral("/.local/share/Zorvik Dev");
    test::seedHistory(root, 20);
    MCPAccessStore access(root);
    access.save(true, false);

    Server server(home.path());
    server.send(initialize);
    server.expectLines(1);
    const QJsonObject arguments { { "start", "2026-03-02T00:00:00Z" }, { "end", "2026-03-03T00:00:00Z" } };
    const QJsonObject first = server.request(2, QStringLiteral("zorvik_list_activity"), arguments);
    EXPECT_FALSE(first.value("result").toObject().value("isError").toBool());
    EXPECT_EQ(first.value("result").toObject().value("structuredContent").toObject().value("records").toArray().size(), 20);

    access.save(false, false);
    const QJsonObject second = server.request(3, QStringLiteral("zorvik_list_activity"), arguments);
    const QJsonObject result = second.value("result").toObject();
    EXPECT_TRUE(result.value("isError").toBool());
    EXPECT_EQ(result.value("content").toArray().at(0).toObject().value("text").toString(),
              QStringLiteral("MCP access is off. Enable it in Zorvik Settings > Connect your agent > MCP before querying history."));
    EXPECT_FALSE(result.contains("structuredContent"));
    EXPECT_TRUE(server.closeAndExitCleanly());
}

namespace {

QByteArray callLine(int id, const QString& tool, const QJsonObject& arguments = {})
{
    const QJsonObject message { { "jsonrpc", "2.0" }, { "id", id }, { "method", "tools/call" },
                                { "params", QJsonObject { { "name", tool }, { "arguments", arguments } } } };
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

/// The text item of a tools/call answer (the last content item).
QString toolText(const QJsonObject& answer)
{
    const QJsonArray content = answer.value("result").toObject().value("content").toArray();
    return content.isEmpty() ? QString() : content.last().toObject().value("text").toString();
}

const QJsonObject seededRange { { "start", "2026-03-02T00:00:00Z" }, { "end", "2026-03-03T00:00:00Z" } };

QString developmentRoot(const QString& home)
{
    return home + QStringLiteral("/.local/share/Zorvik Dev");
}

/// An appshot of a `width` × `height` window stored with `image` as its bytes.
QString seedAppshot(const QString& root, const QByteArray& image, int width, int height)
{
    ActivityEvent event;
    event.id = EventID::make();
    event.occurredAt = test::seededDay + 3600;
    event.kind = ActivityKind::appshot;
    event.context.applicationID = QStringLiteral("org.gnome.TextEditor");
    event.context.applicationName = QStringLiteral("Text Editor");
    event.context.windowTitle = QStringLiteral("Notes");
    event.content = ContentSnapshot(QStringLiteral("Shopping list: apples"), 4, false, ContentLimits::appshot);
    Appshot metadata;
    metadata.imageWidth = width;
    metadata.imageHeight = height;
    event.appshot = metadata;
    ActivityStore(QUrl::fromLocalFile(test::seededDatabase(root)), ActivityStore::AccessMode::readWrite)
        .appendAppshot(event, image);
    return event.id;
}

} // namespace

TEST(ServerEndOfInput, APipelineGetsAnAnswerForEveryRequestItWrote)
{
    test::TemporaryHome home;
    const QString root = developmentRoot(home.path());
    test::seedHistory(root, 300);
    MCPAccessStore(root).save(true, false);

    // As a shell pipeline writes it: everything at once, then the end of input.
    const QStringList lines {
        QString::fromUtf8(initialize),
        QStringLiteral(R"({"jsonrpc":"2.0","method":"notifications/initialized"})"),
        QString::fromUtf8(callLine(2, QStringLiteral("zorvik_list_activity"), seededRange)),
        QString::fromUtf8(callLine(3, QStringLiteral("zorvik_search_activity"),
                                   QJsonObject { { "start", "2026-03-02T00:00:00Z" },
                                                 { "end", "2026-03-03T00:00:00Z" }, { "query", "report" } })),
        QStringLiteral(R"({"jsonrpc":"2.0","id":4,"method":"ping"})"),
        QString::fromUtf8(callLine(5, QStringLiteral("zorvik_status"))),
    };
    QProcess shell;
    QProcessEnvironment environment = bareEnvironment(home.path());
    shell.setProcessEnvironment(environment);
    QStringList arguments { QStringLiteral("-c"),
                            QStringLiteral("shift; printf '%s\\n' \"$@\" | \"$0\" --environment development"),
                            program, QStringLiteral("unused") };
    arguments.append(lines);
    shell.start(QStringLiteral("/bin/sh"), arguments);
    ASSERT_TRUE(shell.waitForFinished(10000));
    EXPECT_EQ(shell.exitCode(), 0);
    EXPECT_EQ(shell.readAllStandardError(), QByteArray());

    QStringList ids;
    QList<QJsonObject> answers;
    for (const QByteArray& line : shell.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        answers.append(QJsonDocument::fromJson(line).object());
        ids.append(QString::number(answers.last().value("id").toInt()));
    }
    ids.sort();
    EXPECT_EQ(ids, (QStringList { "1", "2", "3", "4", "5" }));
    for (const QJsonObject& answer : answers) {
        if (answer.value("id").toInt() == 2 || answer.value("id").toInt() == 3) {
            EXPECT_FALSE(answer.value("result").toObject().value("isError").toBool()) << toolText(answer).toStdString();
            EXPECT_EQ(answer.value("result").toObject().value("structuredContent").toObject().value("records").toArray().size(), 20);
        }
    }
}

TEST(ServerEndOfInput, ACallThatIgnoresItsCancellationIsAbandonedWithinTheLimits)
{
    test::TemporaryHome home;
    Server server(home.path(), QStringLiteral(ZORVIK_BIN_DIR "/mcp-stuck-server-probe"), {});
    server.send(initialize);
    server.send(callLine(2, QStringLiteral("quick")));
    server.send(callLine(3, QStringLiteral("stuck")));
    server.send(callLine(4, QStringLiteral("never started")));
    QElapsedTimer timer;
    timer.start();
    // The probe ends with status 3 when the server reports the abandoned worker.
    EXPECT_TRUE(server.closeAndExitCleanly(3));
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(server.answers().keys(), (QList<QString> { "1", "2" }));
}

TEST(ServerEndOfInput, AClientsCancellationStillCancels)
{
    test::TemporaryHome home;
    QProcess process;
    process.setProcessEnvironment(bareEnvironment(home.path()));
    // Limits far longer than the test may take: only the client's cancellation ends the waiting call.
    process.start(QStringLiteral(ZORVIK_BIN_DIR "/mcp-stuck-server-probe"), { QStringLiteral("20000"), QStringLiteral("20000") });
    ASSERT_TRUE(process.waitForStarted(5000));
    for (const QByteArray& line : { initialize, callLine(2, QStringLiteral("waits")),
                                    QByteArray(R"({"jsonrpc":"2.0","method":"notifications/cancelled","params":{"requestId":2}})"),
                                    callLine(3, QStringLiteral("quick")) })
        process.write(line + "\n");
    process.closeWriteChannel();
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(process.exitCode(), 0);
    QStringList ids;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        if (!line.isEmpty())
            ids.append(QString::number(QJsonDocument::fromJson(line).object().value("id").toInt()));
    }
    // The cancelled request gets no answer.
    EXPECT_EQ(ids, (QStringList { "1", "3" }));
}

TEST(ServerFiles, AFIFOInPlaceOfAnyFileIsRefusedAtOnce)
{
    struct Case {
        const char* name;
        QString path; // under the storage root
        QByteArray call;
        QString expected; // the tool's text; empty: a successful result
        QString part = {}; // a successful result's text holds it
    };
    test::TemporaryHome home;
    const QString root = developmentRoot(home.path());
    test::seedHistory(root, 20);
    const QString appshot = seedAppshot(root, test::jpeg(800, 600), 800, 600);
    const QList<Case> cases {
        { "access file", QStringLiteral("MCP/access.json"), callLine(2, QStringLiteral("zorvik_status")),
          MCPPrompts::unreadableAccess },
        { "database", QStringLiteral("activity.sqlite"), callLine(2, QStringLiteral("zorvik_list_activity"), seededRange),
          MCPPrompts::unavailableHistory },
        { "masking settings", QStringLiteral("Privacy/masking.json"),
          callLine(2, QStringLiteral("zorvik_list_activity"), seededRange), QString() },
        { "appshot image", QStringLiteral("Appshots/") + appshot + QStringLiteral(".jpg"),
          // The appshot's record still goes out, without its image.
          callLine(2, QStringLiteral("zorvik_get_appshot"), QJsonObject { { "id", appshot } }), QString(),
          QStringLiteral("\"imageUnavailable\":\"missing\"") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = root + QLatin1Char('/') + c.path;
        const QString saved = path + QStringLiteral(".saved");
        MCPAccessStore(root).save(true, false);
        QDir().mkpath(QFileInfo(path).path());
        if (QFileInfo::exists(path)) {
            ASSERT_TRUE(QFile::rename(path, saved));
        }
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        {
            Server server(home.path());
            server.send(initialize);
            server.send(c.call);
            server.send(callLine(3, QStringLiteral("zorvik_status")));
            server.lines(3);
            EXPECT_TRUE(server.closeAndExitCleanly());
            const QMap<QString, QJsonObject> answers = server.answers();
            ASSERT_EQ(answers.keys(), (QList<QString> { "1", "2", "3" }));
            const QJsonObject result = answers["2"].value("result").toObject();
            EXPECT_EQ(result.value("isError").toBool(), !c.expected.isEmpty()) << toolText(answers["2"]).toStdString();
            if (!c.expected.isEmpty()) {
                EXPECT_EQ(toolText(answers["2"]), c.expected);
            }
            EXPECT_TRUE(toolText(answers["2"]).contains(c.part)) << toolText(answers["2"]).toStdString();
        }
        ASSERT_TRUE(QFile::remove(path));
        if (QFileInfo::exists(saved)) {
            ASSERT_TRUE(QFile::rename(saved, path));
        }
    }
}

TEST(ServerAppshots, DamagedImagesAreMissingAndLeaveStandardErrorEmpty)
{
    test::TemporaryHome home;
    const QString root = developmentRoot(home.path());
    MCPAccessStore(root).save(true, false);
    const QList<QString> ids {
        seedAppshot(root, test::withFlippedBytes(test::jpeg(1568, 980)), 1568, 980),
        seedAppshot(root, test::truncatedWithEndMarker(test::jpeg(1568, 980)), 1568, 980),
        seedAppshot(root, test::withFlippedBytes(test::jpeg(2560, 1600)), 2560, 1600),
        seedAppshot(root, test::jpegClaimingSize(60000, 60000), 2560, 1600),
        seedAppshot(root, test::pngClaimingSize(20000, 20000), 2560, 1600),
    };
    Server server(home.path());
    server.send(initialize);
    for (int index = 0; index < ids.size(); ++index)
        server.send(callLine(10 + index, QStringLiteral("zorvik_get_appshot"), QJsonObject { { "id", ids[index] } }));
    server.lines(1 + int(ids.size()));
    EXPECT_TRUE(server.closeAndExitCleanly());
    const QMap<QString, QJsonObject> answers = server.answers();
    for (int index = 0; index < ids.size(); ++index) {
        SCOPED_TRACE(index);
        const QJsonObject result = answers.value(QString::number(10 + index)).value("result").toObject();
        ASSERT_FALSE(result.value("isError").toBool()) << toolText(answers.value(QString::number(10 + index))).toStdString();
        EXPECT_EQ(result.value("content").toArray().size(), 1);
        const QJsonObject output = result.value("structuredContent").toObject();
        EXPECT_EQ(output.value("imageUnavailable").toString(), QStringLiteral("missing"));
        EXPECT_FALSE(output.contains("image"));
    }
    EXPECT_EQ(server.errors(), QByteArray());
}

TEST(ServerRawPipe, AnOversizedLineIsAnsweredUnderItsIDWhenItHasOne)
{
    const QByteArray padding(MCPServer::maximumLineSize, 'x');
    struct Case {
        const char* name;
        QByteArray line;
        QString id; // "null" when the line gives none
    };
    const QList<Case> cases {
        { "id last, as the SDK writes requests",
          R"({"method":"tools/call","params":{"name":"zorvik_status","arguments":{"pad":")" + padding
              + R"("}},"jsonrpc":"2.0","id":42})",
          "42" },
        { "string id first", R"({"jsonrpc":"2.0","id":"call \"7\"","method":"ping","params":{"pad":")" + padding + R"("}})",
          "call \"7\"" },
        { "id only inside the params",
          R"({"jsonrpc":"2.0","method":"ping","params":{"id":5,"pad":")" + padding + R"("}})", "null" },
        { "a batch", R"([{"jsonrpc":"2.0","id":6,"method":"ping","params":{"pad":")" + padding + R"("}}])", "null" },
        { "an id that is no id", R"({"jsonrpc":"2.0","id":{"n":1},"pad":")" + padding + R"("})", "null" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryHome home;
        Server server(home.path());
        server.send(initialize);
        server.send(c.line);
        server.send(R"({"jsonrpc":"2.0","id":99,"method":"ping"})");
        const QList<QJsonDocument> lines = server.lines(3);
        ASSERT_EQ(lines.size(), 3);
        const QJsonObject refusal = lines[1].object();
        const QJsonValue id = refusal.value("id");
        EXPECT_EQ(id.isNull() ? QStringLiteral("null") : id.isString() ? id.toString() : QString::number(id.toInteger()),
                  c.id);
        EXPECT_EQ(refusal.value("error").toObject().value("code").toInt(), -32600);
        EXPECT_EQ(lines[2].object().value("id").toInt(), 99);
        EXPECT_TRUE(server.closeAndExitCleanly());
    }
}

TEST(ServerRawPipe, AClientThatReadsNoAnswersStopsTheReader)
{
    // The server's pipes, made by hand: QProcess would buffer every write itself.
    int input[2];
    int output[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    test::TemporaryHome home;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    const QByteArray path = QFile::encodeName(program);
    const QByteArray homeVariable = "HOME=" + QFile::encodeName(home.path());
    char* const argv[] = { const_cast<char*>(path.constData()), const_cast<char*>("--environment"),
                           const_cast<char*>("development"), nullptr };
    char* const envp[] = { const_cast<char*>(homeVariable.constData()), const_cast<char*>("PATH=/usr/bin:/bin"), nullptr };
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, path.constData(), &actions, nullptr, argv, envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    ::fcntl(input[1], F_SETFL, O_NONBLOCK);

    // Calls of about 32 KiB whose small answers nobody reads.
    const QByteArray pad(32 * 1024, 'p');
    QByteArray pending = initialize + "\n";
    qint64 written = 0;
    int requests = 0;
    const qint64 giveUp = 96ll * 1024 * 1024;
    QElapsedTimer stalled;
    stalled.start();
    while (written < giveUp && stalled.elapsed() < 1000) {
        if (pending.isEmpty()) {
            ++requests;
            pending = callLine(requests + 1, QStringLiteral("zorvik_status"), QJsonObject { { "pad", QString::fromLatin1(pad) } })
                + "\n";
        }
        const ssize_t count = ::write(input[1], pending.constData(), size_t(pending.size()));
        if (count > 0) {
            written += count;
            pending.remove(0, count);
            stalled.restart();
        } else {
            ASSERT_EQ(errno, EAGAIN);
            ::usleep(1000);
        }
    }
    // The pipes hold 64 KiB each; the server reads what fills its queue and the answers' pipe.
    EXPECT_LT(written, 48ll * 1024 * 1024);

    // Reading the answers lets it go on; at the end of input every call read is answered.
    ::fcntl(input[1], F_SETFL, 0);
    std::thread writer([&] {
        if (!pending.isEmpty() && ::write(input[1], pending.constData(), size_t(pending.size())) < 0)
            return;
        ::close(input[1]);
    });
    QByteArray answers;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(output[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        answers.append(buffer, count);
    }
    writer.join();
    ::close(output[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(answers.count('\n'), 1 + requests);
}

TEST(ServerCommandLine, TheErrorLineIsLocalized)
{
    QTemporaryDir scratch;
    QProcessEnvironment environment = bareEnvironment(scratch.path());
    environment.insert(QStringLiteral("ZORVIK_LANGUAGE"), QStringLiteral("zh-Hans"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, { QStringLiteral("--environment") });
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
              QStringLiteral("ZorvikMCP: 请使用 ZorvikMCP [--environment development|production]。运行 --help 查看详情。\n"));
}
