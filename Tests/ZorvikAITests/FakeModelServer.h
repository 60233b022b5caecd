#pragma once

#include "ModelClient/ModelToolCall.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>

class QThread;
class QTcpServer;
class QObject;

namespace zorvik {

/// One scripted answer of the fake endpoint.
struct FakeReply {
    int status = 200;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    /// Wait before the status line.
    int delayMs = 0;
    /// Never answer (until the client gives up and closes).
    bool hang = false;
    /// Announce the whole body, send only this many bytes and close.
    qint64 closeAfterBodyBytes = -1;
    /// Send no Content-Length; the end of the body is the end of the connection.
    bool untilClose = false;
    /// Answer only once the test sets this (after any delay); none: at once.
    std::shared_ptr<std::atomic<bool>> releasedWhen;

    /// A chat completion with `content` (absent: null) and finish reason `finishReason`
    /// (absent: null) and optional tool calls.
    static FakeReply completion(const std::optional<QString>& content,
                                const std::optional<QString>& finishReason = QStringLiteral("stop"),
                                const QList<ModelToolCall>& toolCalls = {});
    static FakeReply toolCalls(const QList<ModelToolCall>& calls);
    static FakeReply withStatus(int status, const QByteArray& body = QByteArrayLiteral("{\"error\":{}}"));
    static FakeReply raw(const QByteArray& body);
    static FakeReply hanging();
};

/// One request as it reached the fake endpoint.
struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::chrono::steady_clock::time_point receivedAt;

    /// The value of a header (name compared without case); empty when absent.
    QByteArray header(const QByteArray& name) const;
    QJsonObject json() const;
};

/// An OpenAI-compatible endpoint stand-in on 127.0.0.1 (ephemeral port, plain
/// HTTP, HTTP/1.1 keep-alive) with its own thread: it records every request
/// and answers from a queue of scripted replies (an empty queue answers 500).
/// Bounded: at most 32 connections, 64 KiB of headers and 16 MiB of body per
/// request (a larger one gets 413 and the connection closed). It stops, and
/// closes every connection, when it is destroyed.
class FakeModelServer {
public:
    FakeModelServer();
    ~FakeModelServer();
    FakeModelServer(const FakeModelServer&) = delete;
    FakeModelServer& operator=(const FakeModelServer&) = delete;

    quint16 port() const { return m_port; }
    /// "http://127.0.0.1:<port>/v1".
    QString baseURL() const;

    void enqueue(const FakeReply& reply);
    QList<RecordedRequest> requests() const;
    int requestCount() const;
    /// Waits until at least `count` requests arrived; false after `timeoutMs`.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

    struct State;

private:
    std::shared_ptr<State> m_state;
    QThread* m_thread = nullptr;
    QObject* m_context = nullptr;
    quint16 m_port = 0;
};

} // namespace zorvik
