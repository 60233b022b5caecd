// ZorvikMCP as agent clients see it, over its pipes:
// - start-up: process start to the answer of initialize, as a ratio to a
//   minimal reference server built with the MCP SDK's server classes in node
//   (Tests/MCPClient/reference-server.mjs), measured alternately in the same run;
// - one zorvik_search_activity call (a common term, first page, over the whole
//   generated 1,000,000-event history) from request to answer, as a ratio to the
//   store's own activityPage for the same query in process, and, for scale, to
//   the reference server answering a tools/call with a fixed result.
#include "GeneratedHistory.h"
#include "MCPAccessStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace zorvik;
using namespace zorvik::bench;

namespace {

const QByteArray initialize = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"bench","version":"1"}}})";

/// A home whose development storage root is the generated history's folder, access on.
struct ServerHome {
    QTemporaryDir home;
    ServerHome()
    {
        const QString share = home.filePath(".local/share");
        QDir().mkpath(share);
        QFile::link(history().dir.path(), share + "/Zorvik Dev");
        MCPAccessStore(share + "/Zorvik Dev").save(true, false);
    }
};

ServerHome& serverHome()
{
    static ServerHome instance;
    return instance;
}

class Peer {
public:
    enum class Kind { zorvik, reference };
    explicit Peer(Kind kind)
    {
        QProcessEnvironment environment;
        environment.insert("HOME", serverHome().home.path());
        environment.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
        environment.insert("USER", "bench");
        m_process.setProcessEnvironment(environment);
        if (kind == Kind::zorvik)
            m_process.start(QStringLiteral(ZORVIK_BIN_DIR "/ZorvikMCP"), { "--environment", "development" });
        else
            m_process.start(QStandardPaths::findExecutable("node"),
                            { QStringLiteral(ZORVIK_SOURCE_DIR "/Tests/MCPClient/reference-server.mjs") });
        m_process.waitForStarted(10000);
    }
    ~Peer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    /// Sends one line and waits for one answer line.
    QByteArray exchange(const QByteArray& line)
    {
        m_process.write(line + "\n");
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(60000))
                return {};
        }
        return m_process.readLine();
    }

private:
    QProcess m_process;
};

QByteArray searchRequest(int id)
{
    const QString start = QString::fromLatin1(QByteArray("2023-11-14T22:13:20Z"));
    const QString end = QStringLiteral("2100-01-01T00:00:00Z");
    return QStringLiteral(R"({"jsonrpc":"2.0","id":%1,"method":"tools/call","params":{"name":"zorvik_search_activity","arguments":{"query":"%2","start":"%3","end":"%4"}}})")
        .arg(id).arg(commonTerm, start, end).toUtf8();
}

void startup(benchmark::State& state)
{
    serverHome();
    double ours = 0, reference = 0;
    for (auto _ : state) {
        auto started = Stopwatch::now();
        {
            Peer zorvik(Peer::Kind::zorvik);
            if (!zorvik.exchange(initialize).contains("\"result\"")) {
                state.SkipWithError("ZorvikMCP did not answer initialize");
                break;
            }
            ours += seconds(started);
        }
        started = Stopwatch::now();
        {
            Peer node(Peer::Kind::reference);
            if (!node.exchange(initialize).contains("\"result\"")) {
                state.SkipWithError("the reference server did not answer initialize (run scripts/setup)");
                break;
            }
            reference += seconds(started);
        }
    }
    const double n = double(state.iterations());
    state.counters["zorvik_ms"] = ours / n * 1e3;
    state.counters["reference_ms"] = reference / n * 1e3;
    state.counters["ratio"] = ours / reference;
}

void searchCall(benchmark::State& state)
{
    History& h = history();
    serverHome();
    Peer zorvik(Peer::Kind::zorvik);
    Peer node(Peer::Kind::reference);
    zorvik.exchange(initialize);
    node.exchange(initialize);
    const Instant from = 1'700'000'000.0;
    const Instant to = 4'102'444'800.0;
    double ours = 0, store = 0, reference = 0;
    int id = 2;
    for (auto _ : state) {
        auto started = Stopwatch::now();
        const ActivityPage page = h.store->activityPage(from, to, std::nullopt, 20, commonTerm, std::nullopt, false,
                                                        true, std::nullopt);
        store += seconds(started);
        benchmark::DoNotOptimize(page.events().size());

        started = Stopwatch::now();
        const QByteArray answer = zorvik.exchange(searchRequest(id++));
        ours += seconds(started);
        if (!answer.contains("\"isError\":false")) {
            state.SkipWithError("the search call failed");
            break;
        }
        started = Stopwatch::now();
        benchmark::DoNotOptimize(node.exchange(searchRequest(id++)).size());
        reference += seconds(started);
    }
    const double n = double(state.iterations());
    state.counters["call_ms"] = ours / n * 1e3;
    state.counters["activityPage_ms"] = store / n * 1e3;
    state.counters["reference_ms"] = reference / n * 1e3;
    state.counters["ratio"] = ours / store;
    state.counters["ratio_to_reference"] = ours / reference;
}

BENCHMARK(startup)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(searchCall)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
