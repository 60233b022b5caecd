#include "FakeModelServer.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <condition_variable>
#include <map>
#include <thread>

namespace zorvik {

namespace {

constexpr int kMaximumConnections = 32;
constexpr qsizetype kMaximumHeaderBytes = 64 * 1024;
constexpr qsizetype kMaximumBodyBytes = 16 * 1024 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 413:
        return "Payload Too Large";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

struct FakeModelServer::State {
    mutable std::mutex mutex;
    mutable std::condition_variable arrived;
    std::deque<FakeReply> replies;
    QList<RecordedRequest> requests;
    // Touched on the server thread only.
    QTcpServer* server = nullptr;
    std::map<QTcpSocket*, QByteArray> buffers;
};

FakeReply FakeReply::completion(const std::optional<QString>& content, const std::optional<QString>& finishReason,
                                const QList<ModelToolCall>& toolCalls)
{
    QJsonObject message { { "role", "assistant" }, { "content", content ? QJsonValue(*content) : QJsonValue() } };
    if (!toolCalls.isEmpty()) {
        QJsonArray calls;
        for (const ModelToolCall& call : toolCalls)
            calls.append(QJsonObject { { "id", call.id },
                                       { "type", "function" },
                                       { "function", QJsonObject { { "name", call.name },
                                                                   { "arguments", call.arguments } } } });
        message.insert("tool_calls", calls);
    }
    const QJsonObject choice { { "index", 0 },
                               { "message", message },
                               { "finish_reason", finishReason ? QJsonValue(*finishReason) : QJsonValue() } };
    const QJsonObject body { { "id", "chatcmpl-1" },
                             { "object", "chat.completion" },
                             { "model", "test-model" },
                             { "choices", QJsonArray { choice } } };
    return raw(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

FakeReply FakeReply::toolCalls(const QList<ModelToolCall>& calls)
{
    return completion(std::nullopt, QStringLiteral("tool_calls"), calls);
}

FakeReply FakeReply::withStatus(int status, const QByteArray& body)
{
    FakeReply reply = raw(body);
    reply.status = status;
    return reply;
}

FakeReply FakeReply::raw(const QByteArray& body)
{
    FakeReply reply;
    reply.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    reply.body = body;
    return reply;
}

FakeReply FakeReply::hanging()
{
    FakeReply reply;
    reply.hang = true;
    return reply;
}

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QJsonObject RecordedRequest::json() const { return QJsonDocument::fromJson(body).object(); }

namespace {

void respond(QTcpSocket* socket, const FakeReply& reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    if (reply.untilClose)
        out += "Connection: close\r\n";
    else
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "\r\n";
    if (reply.closeAfterBodyBytes >= 0) {
        out += reply.body.left(reply.closeAfterBodyBytes);
        socket->write(out);
        socket->flush();
        socket->disconnectFromHost();
        return;
    }
    out += reply.body;
    socket->write(out);
    if (reply.untilClose)
        socket->disconnectFromHost();
}

/// Sends `reply` on `socket` once its release is given (polled on the server's thread).
void respondWhenReleased(QPointer<QTcpSocket> socket, const FakeReply& reply)
{
    if (!socket)
        return;
    if (reply.releasedWhen && !reply.releasedWhen->load()) {
        QTimer::singleShot(10, socket, [socket, reply] { respondWhenReleased(socket, reply); });
        return;
    }
    respond(socket, reply);
}

void serve(const std::shared_ptr<FakeModelServer::State>& state, QTcpSocket* socket)
{
    // Acknowledge at once, as a busy server does: the client's Nagle buffering would otherwise wait
    // for a delayed acknowledgement (40 ms on Linux) before the last part of a large body.
    const int quickAck = 1;
    ::setsockopt(int(socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &quickAck, sizeof quickAck);
    QByteArray& buffer = state->buffers[socket];
    buffer += socket->readAll();
    for (;;) {
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            if (buffer.size() > kMaximumHeaderBytes) {
                respond(socket, FakeReply::withStatus(413));
                socket->disconnectFromHost();
            }
            return;
        }
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        RecordedRequest request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append(qMakePair(name, value));
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        if (length > kMaximumBodyBytes) {
            respond(socket, FakeReply::withStatus(413));
            socket->disconnectFromHost();
            return;
        }
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        request.receivedAt = std::chrono::steady_clock::now();
        buffer.remove(0, headerEnd + 4 + length);

        FakeReply reply = FakeReply::withStatus(500, "{\"error\":\"no scripted reply\"}");
        {
            std::lock_guard lock(state->mutex);
            state->requests.append(request);
            if (!state->replies.empty()) {
                reply = state->replies.front();
                state->replies.pop_front();
            }
        }
        state->arrived.notify_all();
        if (reply.hang)
            return;
        if (reply.delayMs > 0) {
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(reply.delayMs, socket, [guarded, reply] { respondWhenReleased(guarded, reply); });
            return;
        }
        respondWhenReleased(socket, reply);
    }
}

} // namespace

FakeModelServer::FakeModelServer() : m_state(std::make_shared<State>())
{
    m_thread = new QThread();
    m_thread->setObjectName(QStringLiteral("fake-model-server"));
    m_context = new QObject();
    m_context->moveToThread(m_thread);
    m_thread->start();
    const std::shared_ptr<State> state = m_state;
    QObject* context = m_context;
    QMetaObject::invokeMethod(
        m_context,
        [this, state, context] {
            state->server = new QTcpServer(context);
            state->server->setMaxPendingConnections(kMaximumConnections);
            if (!state->server->listen(QHostAddress::LocalHost, 0))
                return;
            m_port = state->server->serverPort();
            QObject::connect(state->server, &QTcpServer::newConnection, context, [state] {
                while (QTcpSocket* socket = state->server->nextPendingConnection()) {
                    if (qsizetype(state->buffers.size()) >= kMaximumConnections) {
                        socket->abort();
                        socket->deleteLater();
                        continue;
                    }
                    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                    state->buffers[socket];
                    QObject::connect(socket, &QTcpSocket::readyRead, socket, [state, socket] { serve(state, socket); });
                    QObject::connect(socket, &QTcpSocket::disconnected, socket, [state, socket] {
                        state->buffers.erase(socket);
                        socket->deleteLater();
                    });
                }
            });
        },
        Qt::BlockingQueuedConnection);
}

FakeModelServer::~FakeModelServer()
{
    const std::shared_ptr<State> state = m_state;
    QMetaObject::invokeMethod(
        m_context,
        [state] {
            state->server->close();
            for (auto& [socket, buffer] : state->buffers) {
                QObject::disconnect(socket, nullptr, nullptr, nullptr);
                socket->abort();
                delete socket;
            }
            state->buffers.clear();
        },
        Qt::BlockingQueuedConnection);
    m_context->deleteLater();
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

QString FakeModelServer::baseURL() const { return QStringLiteral("http://127.0.0.1:%1/v1").arg(m_port); }

void FakeModelServer::enqueue(const FakeReply& reply)
{
    std::lock_guard lock(m_state->mutex);
    m_state->replies.push_back(reply);
}

QList<RecordedRequest> FakeModelServer::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->requests;
}

int FakeModelServer::requestCount() const
{
    std::lock_guard lock(m_state->mutex);
    return int(m_state->requests.size());
}

bool FakeModelServer::waitForRequests(int count, int timeoutMs) const
{
    std::unique_lock lock(m_state->mutex);
    return m_state->arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                     [&] { return m_state->requests.size() >= count; });
}

} // namespace zorvik
