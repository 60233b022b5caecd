#pragma once

#include "CancellationToken.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace zorvik {

/// A small MCP server over the standard-input/output transport: one JSON-RPC
/// 2.0 message (or batch) per line. Answers initialize (strict: every other
/// request before it is refused), ping, tools/list and tools/call; handles the
/// initialized and cancelled notifications; -32601 for every other method.
/// The calling thread reads input while one worker thread runs tool calls;
/// one lock serialises output. Only requests get answers.
///
/// Bounds: a line over `maximumLineSize` is answered with -32600 under the
/// request's id when a scan of the line finds it (the scan keeps only the id,
/// never the line), null otherwise. The reader stops reading while
/// `maximumQueuedCalls` calls wait for the worker, so a client that does not
/// read its answers cannot make the server queue without end. When input
/// ends, the calls already read still run and are answered: they get
/// `endOfInputDrainLimit` together, then the rest are cancelled (no answer)
/// and the worker gets `endOfInputStopLimit` to return.
class MCPServer {
public:
    struct Identity {
        QString name;
        QString version;
        QString title;
        QString instructions;
    };

    /// Receives `clientInfo` and `capabilities` of the initialize request.
    using InitializeHook = std::function<void(const QJsonObject& clientInfo, const QJsonObject& capabilities)>;
    using ToolsListHandler = std::function<QJsonArray()>;
    /// Returns the CallToolResult object; runs on the worker thread.
    using ToolsCallHandler = std::function<QJsonObject(const QString& name, const std::optional<QJsonObject>& arguments,
                                                       const CancellationToken& cancellation)>;

    /// Input lines longer than this are refused and skipped.
    static constexpr qsizetype maximumLineSize = 4 * 1024 * 1024;
    /// Tool calls waiting for the worker before the reader pauses: with lines
    /// of at most 4 MiB, at most 32 MiB of requests wait.
    static constexpr size_t maximumQueuedCalls = 8;
    /// The longest request id text an oversized line's scan keeps.
    static constexpr qsizetype maximumScannedIDSize = 1024;
    /// Time the calls read before the end of input get to finish together.
    static constexpr std::chrono::milliseconds endOfInputDrainLimit { 30000 };
    /// Time a cancelled call then gets to return.
    static constexpr std::chrono::milliseconds endOfInputStopLimit { 5000 };
    /// Newest first; a client asking for another revision gets the newest.
    static const QStringList supportedProtocolVersions;

    explicit MCPServer(Identity identity);
    ~MCPServer();
    MCPServer(const MCPServer&) = delete;
    MCPServer& operator=(const MCPServer&) = delete;

    void setInitializeHook(InitializeHook hook) { m_initializeHook = std::move(hook); }
    void setToolsListHandler(ToolsListHandler handler) { m_toolsList = std::move(handler); }
    void setToolsCallHandler(ToolsCallHandler handler) { m_toolsCall = std::move(handler); }

    /// Time limits of the end of input (the constants above unless set; for tests).
    void setEndOfInputLimits(std::chrono::milliseconds drain, std::chrono::milliseconds stop)
    {
        m_drainLimit = drain;
        m_stopLimit = stop;
    }

    /// Serves until `inputFD` ends (or fails), then answers the calls already
    /// read within the end-of-input limits. True once the worker has stopped.
    /// False when a call ignored its cancellation past the limits: its worker
    /// thread is left running and still uses this object, so the caller must
    /// end the process at once without destroying anything (std::_Exit).
    bool serve(int inputFD, int outputFD);

private:
    struct Batch;
    struct Job {
        QJsonValue id;
        QString key;
        QString name;
        std::optional<QJsonObject> arguments;
        CancellationToken cancellation;
        std::shared_ptr<Batch> batch;
        size_t slot = 0;
        quint64 sequence = 0;
    };
    struct Batch {
        std::mutex lock;
        std::vector<std::optional<QJsonObject>> responses;
        size_t pending = 0;
    };
    /// What handling one message gives: an answer, nothing, or an answer the worker will give.
    struct Outcome {
        std::optional<QJsonObject> response;
        std::optional<Job> job;
    };

    void handleLine(QByteArray line);
    Outcome handleMessage(const QJsonValue& message);
    Outcome handleRequest(const QString& method, const QJsonValue& id, const QJsonValue& params);
    void handleNotification(const QString& method, const QJsonValue& params);
    void enqueue(Job job);
    void workerLoop();
    bool finishAfterEndOfInput(std::thread& worker);
    void finish(const Job& job, QJsonObject response);
    void writeMessage(const QJsonValue& message);

    static QJsonObject resultResponse(const QJsonValue& id, const QJsonValue& result);
    static QJsonObject errorResponse(const QJsonValue& id, int code, const QString& message);
    static QString idKey(const QJsonValue& id);

    Identity m_identity;
    InitializeHook m_initializeHook;
    ToolsListHandler m_toolsList;
    ToolsCallHandler m_toolsCall;

    int m_outputFD = 1;
    std::mutex m_outputLock;
    bool m_outputBroken = false;

    /// Read and written by the reading thread only.
    bool m_initialized = false;

    std::chrono::milliseconds m_drainLimit = endOfInputDrainLimit;
    std::chrono::milliseconds m_stopLimit = endOfInputStopLimit;

    std::mutex m_stateLock;
    /// The worker waits here for calls; the reader for room in the queue and,
    /// after the end of input, for the worker to become idle or stop.
    std::condition_variable m_wake;
    std::condition_variable m_progress;
    std::deque<Job> m_queue;
    bool m_inputEnded = false;
    bool m_stopping = false;
    bool m_workerStopped = false;
    /// Queued or running calls by request id. A call's token is cancelled only
    /// by the client or when the end-of-input drain limit passes; either way
    /// its answer is dropped.
    std::multimap<QString, std::pair<quint64, CancellationToken>> m_active;
    quint64 m_nextSequence = 0;
};

} // namespace zorvik
