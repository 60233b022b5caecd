#pragma once

#include "CancellationToken.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace zorvik {

/// A small MCP server over the standard-input/output transport: one JSON-RPC
/// 2.0 message (or batch) per line. Answers initialize (strict: every other
/// request before it is refused), ping, tools/list and tools/call; handles the
/// initialized and cancelled notifications; -32601 for every other method.
/// The calling thread reads input while one worker thread runs tool calls;
/// one lock serialises output. Only requests get answers.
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
    /// Newest first; a client asking for another revision gets the newest.
    static const QStringList supportedProtocolVersions;

    explicit MCPServer(Identity identity);
    ~MCPServer();
    MCPServer(const MCPServer&) = delete;
    MCPServer& operator=(const MCPServer&) = delete;

    void setInitializeHook(InitializeHook hook) { m_initializeHook = std::move(hook); }
    void setToolsListHandler(ToolsListHandler handler) { m_toolsList = std::move(handler); }
    void setToolsCallHandler(ToolsCallHandler handler) { m_toolsCall = std::move(handler); }

    /// Serves until `inputFD` ends (or fails). Tool calls still running then are
    /// cancelled and their answers dropped; returns once the worker has stopped.
    void serve(int inputFD, int outputFD);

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

    std::mutex m_stateLock;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    bool m_stopping = false;
    /// Queued or running calls by request id. A call's token is cancelled only
    /// by the client or by the end of input; either way its answer is dropped.
    std::multimap<QString, std::pair<quint64, CancellationToken>> m_active;
    quint64 m_nextSequence = 0;
};

} // namespace zorvik
