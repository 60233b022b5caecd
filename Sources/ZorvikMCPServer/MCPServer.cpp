#include "MCPServer.h"

#include <QJsonDocument>

#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>
#include <unistd.h>

namespace zorvik {

namespace {

constexpr int parseError = -32700;
constexpr int invalidRequest = -32600;
constexpr int methodNotFound = -32601;
constexpr int invalidParams = -32602;
constexpr int internalError = -32603;

bool isValidID(const QJsonValue& id)
{
    return id.isString() || id.isDouble();
}

/// Finds the "id" member of a JSON-RPC request while the bytes of a line go
/// past, keeping only that member's text (at most maximumScannedIDSize bytes),
/// so that a line too large to keep can still be answered under its id.
/// Only a member of the top-level object counts; the last one wins.
class RequestIDScanner {
public:
    void feed(const char* data, qsizetype size)
    {
        for (qsizetype index = 0; index < size && m_state != State::finished; ++index)
            step(data[index]);
    }

    /// The id found: a string or a number, else null.
    QJsonValue id() const
    {
        if (m_found.isEmpty())
            return QJsonValue::Null;
        const QJsonDocument document = QJsonDocument::fromJson("[" + m_found + "]");
        const QJsonValue value = document.array().at(0);
        return isValidID(value) ? value : QJsonValue(QJsonValue::Null);
    }

private:
    enum class State { start, key, keyText, colon, value, text, scalar, nested, comma, finished };

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void keep(char c)
    {
        if (!m_capturing)
            return;
        if (m_value.size() >= MCPServer::maximumScannedIDSize)
            m_capturing = false;
        else
            m_value += c;
    }

    void endValue(State next)
    {
        if (m_capturing)
            m_found = m_value;
        m_capturing = false;
        m_value.clear();
        m_state = next;
    }

    void step(char c)
    {
        switch (m_state) {
        case State::start:
            if (c == '{')
                m_state = State::key;
            else if (!isSpace(c))
                m_state = State::finished;
            return;
        case State::key:
            if (c == '"') {
                m_key.clear();
                m_state = State::keyText;
            } else if (!isSpace(c)) {
                m_state = State::finished;
            }
            return;
        case State::keyText:
            if (m_escape) {
                m_escape = false;
            } else if (c == '\\') {
                m_escape = true;
            } else if (c == '"') {
                m_state = State::colon;
                return;
            }
            // Only whether the key is exactly "id" matters.
            if (m_key.size() < 3)
                m_key += c;
            return;
        case State::colon:
            if (c == ':')
                m_state = State::value;
            else if (!isSpace(c))
                m_state = State::finished;
            return;
        case State::value:
            if (isSpace(c))
                return;
            m_capturing = m_key == "id";
            m_value.clear();
            if (c == '"') {
                keep(c);
                m_state = State::text;
            } else if (c == '{' || c == '[') {
                m_capturing = false;
                m_depth = 1;
                m_inText = false;
                m_state = State::nested;
            } else {
                keep(c);
                m_state = State::scalar;
            }
            return;
        case State::text:
            keep(c);
            if (m_escape)
                m_escape = false;
            else if (c == '\\')
                m_escape = true;
            else if (c == '"')
                endValue(State::comma);
            return;
        case State::scalar:
            if (c == ',')
                endValue(State::key);
            else if (c == '}')
                endValue(State::finished);
            else if (isSpace(c))
                endValue(State::comma);
            else
                keep(c);
            return;
        case State::nested:
            if (m_inText) {
                if (m_escape)
                    m_escape = false;
                else if (c == '\\')
                    m_escape = true;
                else if (c == '"')
                    m_inText = false;
            } else if (c == '"') {
                m_inText = true;
            } else if (c == '{' || c == '[') {
                ++m_depth;
            } else if ((c == '}' || c == ']') && --m_depth == 0) {
                m_state = State::comma;
            }
            return;
        case State::comma:
            if (c == ',')
                m_state = State::key;
            else if (!isSpace(c))
                m_state = State::finished;
            return;
        case State::finished: return;
        }
    }

    State m_state = State::start;
    bool m_escape = false;
    bool m_inText = false;
    qint64 m_depth = 0;
    QByteArray m_key;
    bool m_capturing = false;
    QByteArray m_value;
    QByteArray m_found;
};

} // namespace

const QStringList MCPServer::supportedProtocolVersions { QStringLiteral("2025-11-25"), QStringLiteral("2025-06-18"),
                                                         QStringLiteral("2025-03-26"), QStringLiteral("2024-11-05") };

MCPServer::MCPServer(Identity identity) : m_identity(std::move(identity)) {}

MCPServer::~MCPServer() = default;

QJsonObject MCPServer::resultResponse(const QJsonValue& id, const QJsonValue& result)
{
    return QJsonObject { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
                         { QStringLiteral("id"), id },
                         { QStringLiteral("result"), result } };
}

QJsonObject MCPServer::errorResponse(const QJsonValue& id, int code, const QString& message)
{
    return QJsonObject { { QStringLiteral("jsonrpc"), QStringLiteral("2.0") },
                         { QStringLiteral("id"), id },
                         { QStringLiteral("error"),
                           QJsonObject { { QStringLiteral("code"), code }, { QStringLiteral("message"), message } } } };
}

QString MCPServer::idKey(const QJsonValue& id)
{
    // Strings and numbers stay apart: "1" and 1 are different ids.
    if (id.isString())
        return QStringLiteral("s:") + id.toString();
    return QStringLiteral("n:") + QString::number(id.toDouble(), 'g', 17);
}

void MCPServer::writeMessage(const QJsonValue& message)
{
    QByteArray line = message.isArray() ? QJsonDocument(message.toArray()).toJson(QJsonDocument::Compact)
                                        : QJsonDocument(message.toObject()).toJson(QJsonDocument::Compact);
    line += '\n';
    std::lock_guard guard(m_outputLock);
    if (m_outputBroken)
        return;
    const char* data = line.constData();
    qsizetype left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(m_outputFD, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            m_outputBroken = true;
            return;
        }
        data += written;
        left -= written;
    }
}

bool MCPServer::serve(int inputFD, int outputFD)
{
    m_outputFD = outputFD;
    std::thread worker([this] { workerLoop(); });

    QByteArray pending;
    // Set while the rest of a line over the size limit goes past.
    std::optional<RequestIDScanner> oversized;
    const auto refuseOversized = [&] {
        writeMessage(errorResponse(oversized->id(), invalidRequest, QStringLiteral("Message too large")));
        oversized.reset();
    };
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(inputFD, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        qsizetype offset = 0;
        while (offset < count) {
            const char* start = buffer + offset;
            const void* found = memchr(start, '\n', size_t(count - offset));
            const qsizetype length = found ? static_cast<const char*>(found) - start : count - offset;
            if (!oversized && pending.size() + length > maximumLineSize) {
                oversized.emplace();
                oversized->feed(pending.constData(), pending.size());
                pending = QByteArray();
            }
            if (oversized)
                oversized->feed(start, length);
            else
                pending.append(start, length);
            offset += length;
            if (found) {
                ++offset;
                if (oversized)
                    refuseOversized();
                else
                    handleLine(std::exchange(pending, QByteArray()));
            }
        }
    }
    // A last line without its line break still counts.
    if (oversized)
        refuseOversized();
    else if (!pending.isEmpty())
        handleLine(std::exchange(pending, QByteArray()));

    return finishAfterEndOfInput(worker);
}

bool MCPServer::finishAfterEndOfInput(std::thread& worker)
{
    std::unique_lock lock(m_stateLock);
    m_inputEnded = true;
    m_wake.notify_all();
    const bool drained = m_progress.wait_for(lock, m_drainLimit, [this] { return m_workerStopped; });
    if (!drained) {
        // The calls left are cancelled: their answers are dropped, as for a client's cancellation.
        m_stopping = true;
        for (auto& entry : m_active)
            entry.second.second.cancel();
        m_queue.clear();
        m_wake.notify_all();
        m_progress.notify_all();
        if (!m_progress.wait_for(lock, m_stopLimit, [this] { return m_workerStopped; })) {
            lock.unlock();
            worker.detach();
            return false;
        }
    }
    lock.unlock();
    worker.join();
    return true;
}

void MCPServer::handleLine(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.trimmed().isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError) {
        // The Qt parser takes only objects and arrays: a lone scalar is valid JSON but no request.
        QJsonParseError wrapped;
        QJsonDocument::fromJson("[" + line + "]", &wrapped);
        const bool scalar = wrapped.error == QJsonParseError::NoError;
        writeMessage(errorResponse(QJsonValue::Null, scalar ? invalidRequest : parseError,
                                   scalar ? QStringLiteral("Invalid Request") : QStringLiteral("Parse error")));
        return;
    }
    if (document.isObject()) {
        Outcome outcome = handleMessage(document.object());
        if (outcome.job)
            enqueue(std::move(*outcome.job));
        else if (outcome.response)
            writeMessage(*outcome.response);
        return;
    }
    const QJsonArray messages = document.array();
    if (messages.isEmpty()) {
        writeMessage(errorResponse(QJsonValue::Null, invalidRequest, QStringLiteral("Invalid Request")));
        return;
    }
    auto batch = std::make_shared<Batch>();
    batch->responses.resize(size_t(messages.size()));
    std::vector<Job> jobs;
    for (qsizetype index = 0; index < messages.size(); ++index) {
        Outcome outcome = handleMessage(messages.at(index));
        if (outcome.job) {
            outcome.job->batch = batch;
            outcome.job->slot = size_t(index);
            jobs.push_back(std::move(*outcome.job));
        } else {
            batch->responses[size_t(index)] = std::move(outcome.response);
        }
    }
    if (jobs.empty()) {
        QJsonArray answers;
        for (const auto& response : batch->responses) {
            if (response)
                answers.append(*response);
        }
        if (!answers.isEmpty())
            writeMessage(answers);
        return;
    }
    batch->pending = jobs.size();
    for (Job& job : jobs)
        enqueue(std::move(job));
}

MCPServer::Outcome MCPServer::handleMessage(const QJsonValue& value)
{
    if (!value.isObject())
        return { errorResponse(QJsonValue::Null, invalidRequest, QStringLiteral("Invalid Request")), std::nullopt };
    const QJsonObject message = value.toObject();
    const bool hasID = message.contains(QStringLiteral("id"));
    const QJsonValue id = message.value(QStringLiteral("id"));
    if (!message.contains(QStringLiteral("method"))) {
        // A response from the client: this server sends no requests, so there is nothing to match.
        if (message.contains(QStringLiteral("result")) || message.contains(QStringLiteral("error")))
            return {};
        return { errorResponse(isValidID(id) ? id : QJsonValue(QJsonValue::Null), invalidRequest,
                               QStringLiteral("Invalid Request")),
                 std::nullopt };
    }
    const QJsonValue method = message.value(QStringLiteral("method"));
    if (message.value(QStringLiteral("jsonrpc")) != QJsonValue(QStringLiteral("2.0")) || !method.isString()
        || (hasID && !isValidID(id)))
        return { errorResponse(isValidID(id) ? id : QJsonValue(QJsonValue::Null), invalidRequest,
                               QStringLiteral("Invalid Request")),
                 std::nullopt };
    const QJsonValue params = message.value(QStringLiteral("params"));
    if (!hasID) {
        handleNotification(method.toString(), params);
        return {};
    }
    return handleRequest(method.toString(), id, params);
}

void MCPServer::handleNotification(const QString& method, const QJsonValue& params)
{
    if (method != QStringLiteral("notifications/cancelled") || !params.isObject())
        return;
    const QJsonValue requestID = params.toObject().value(QStringLiteral("requestId"));
    if (!isValidID(requestID))
        return;
    const QString key = idKey(requestID);
    std::lock_guard guard(m_stateLock);
    const auto [first, last] = m_active.equal_range(key);
    for (auto entry = first; entry != last; ++entry)
        entry->second.second.cancel();
}

MCPServer::Outcome MCPServer::handleRequest(const QString& method, const QJsonValue& id, const QJsonValue& params)
{
    if (!params.isUndefined() && !params.isNull() && !params.isObject())
        return { errorResponse(id, invalidParams, QStringLiteral("Invalid params")), std::nullopt };
    const QJsonObject parameters = params.toObject();

    if (method == QStringLiteral("initialize")) {
        if (m_initialized)
            return { errorResponse(id, invalidRequest, QStringLiteral("Server is already initialized")), std::nullopt };
        const QJsonValue version = parameters.value(QStringLiteral("protocolVersion"));
        const QJsonValue clientInfo = parameters.value(QStringLiteral("clientInfo"));
        const QJsonValue capabilities = parameters.value(QStringLiteral("capabilities"));
        if (!version.isString() || !clientInfo.isObject()
            || !clientInfo.toObject().value(QStringLiteral("name")).isString()
            || !(capabilities.isUndefined() || capabilities.isObject()))
            return { errorResponse(id, invalidParams, QStringLiteral("Invalid params")), std::nullopt };
        m_initialized = true;
        if (m_initializeHook) {
            try {
                m_initializeHook(clientInfo.toObject(), capabilities.toObject());
            } catch (...) {
            }
        }
        const QString negotiated = supportedProtocolVersions.contains(version.toString())
            ? version.toString()
            : supportedProtocolVersions.first();
        QJsonObject serverInfo { { QStringLiteral("name"), m_identity.name },
                                 { QStringLiteral("version"), m_identity.version } };
        if (!m_identity.title.isEmpty())
            serverInfo.insert(QStringLiteral("title"), m_identity.title);
        QJsonObject result {
            { QStringLiteral("protocolVersion"), negotiated },
            { QStringLiteral("capabilities"),
              QJsonObject { { QStringLiteral("tools"), QJsonObject { { QStringLiteral("listChanged"), false } } } } },
            { QStringLiteral("serverInfo"), serverInfo },
        };
        if (!m_identity.instructions.isEmpty())
            result.insert(QStringLiteral("instructions"), m_identity.instructions);
        return { resultResponse(id, result), std::nullopt };
    }
    if (!m_initialized)
        return { errorResponse(id, invalidRequest, QStringLiteral("Server is not initialized")), std::nullopt };

    if (method == QStringLiteral("ping"))
        return { resultResponse(id, QJsonObject()), std::nullopt };
    if (method == QStringLiteral("tools/list")) {
        const QJsonArray tools = m_toolsList ? m_toolsList() : QJsonArray();
        return { resultResponse(id, QJsonObject { { QStringLiteral("tools"), tools } }), std::nullopt };
    }
    if (method == QStringLiteral("tools/call")) {
        const QJsonValue name = parameters.value(QStringLiteral("name"));
        const QJsonValue arguments = parameters.value(QStringLiteral("arguments"));
        if (!name.isString() || !(arguments.isUndefined() || arguments.isNull() || arguments.isObject()))
            return { errorResponse(id, invalidParams, QStringLiteral("Invalid params")), std::nullopt };
        Job job;
        job.id = id;
        job.key = idKey(id);
        job.name = name.toString();
        if (arguments.isObject())
            job.arguments = arguments.toObject();
        return { std::nullopt, std::move(job) };
    }
    return { errorResponse(id, methodNotFound, QStringLiteral("Method not found")), std::nullopt };
}

void MCPServer::enqueue(Job job)
{
    {
        std::unique_lock lock(m_stateLock);
        // Back-pressure: no more input is read while the queue is full.
        m_progress.wait(lock, [this] { return m_queue.size() < maximumQueuedCalls || m_workerStopped; });
        job.sequence = ++m_nextSequence;
        m_active.emplace(job.key, std::make_pair(job.sequence, job.cancellation));
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void MCPServer::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_stateLock);
            m_wake.wait(lock, [this] { return m_stopping || m_inputEnded || !m_queue.empty(); });
            if (m_stopping || m_queue.empty()) {
                m_workerStopped = true;
                m_progress.notify_all();
                return;
            }
            job = std::move(m_queue.front());
            m_queue.pop_front();
            m_progress.notify_all();
        }
        QJsonObject response;
        try {
            const QJsonObject result = m_toolsCall ? m_toolsCall(job.name, job.arguments, job.cancellation)
                                                   : QJsonObject();
            response = resultResponse(job.id, result);
        } catch (...) {
            response = errorResponse(job.id, internalError, QStringLiteral("Internal error"));
        }
        finish(job, std::move(response));
    }
}

void MCPServer::finish(const Job& job, QJsonObject response)
{
    {
        std::lock_guard guard(m_stateLock);
        const auto [first, last] = m_active.equal_range(job.key);
        for (auto entry = first; entry != last; ++entry) {
            if (entry->second.first == job.sequence) {
                m_active.erase(entry);
                break;
            }
        }
    }
    const bool cancelled = job.cancellation.isCancelled();
    if (!job.batch) {
        // A request the client cancelled gets no answer.
        if (!cancelled)
            writeMessage(response);
        return;
    }
    std::lock_guard guard(job.batch->lock);
    if (!cancelled)
        job.batch->responses[job.slot] = std::move(response);
    if (--job.batch->pending > 0)
        return;
    QJsonArray answers;
    for (const auto& item : job.batch->responses) {
        if (item)
            answers.append(*item);
    }
    if (!answers.isEmpty())
        writeMessage(answers);
}

} // namespace zorvik
