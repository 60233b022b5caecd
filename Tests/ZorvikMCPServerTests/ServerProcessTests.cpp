// ZorvikMCP as a child process: the command line, raw JSON-RPC over its pipes
// and access changes between calls.
#include "MCPAccessStore.h"
#include "TestHistory.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    explicit Server(const QString& home)
    {
        m_process.setProcessEnvironment(bareEnvironment(home));
        m_process.start(program, { QStringLiteral("--environment"), QStringLiteral("development") });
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
    bool closeAndExitCleanly()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            return false;
        m_output += m_process.readAllStandardOutput();
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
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
