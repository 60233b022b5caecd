#include "ModelNetworkThread.h"

#include "AbortedError.h"
#include "EndpointResponseError.h"
#include "TransportError.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace zorvik {

namespace {

/// One exchange, shared by the waiting caller and the network thread.
struct Exchange {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool stopRequested = false;
    // Written on the network thread before `done`, read by the caller after it.
    QPointer<QNetworkReply> reply;
    QByteArray body;
    bool tooLarge = false;
    int statusCode = 0;
    int networkError = 0;
    std::optional<qint64> retryAfterMs;
};

std::mutex g_sharedMutex;
ModelNetworkThread* g_shared = nullptr;
bool g_postRoutineAdded = false;

std::optional<qint64> retryAfter(const QNetworkReply& reply)
{
    const QByteArray milliseconds = reply.rawHeader("retry-after-ms").trimmed();
    bool ok = false;
    if (!milliseconds.isEmpty()) {
        const double value = milliseconds.toDouble(&ok);
        if (ok && value >= 0)
            return qint64(value);
    }
    const QByteArray header = reply.rawHeader("Retry-After").trimmed();
    if (header.isEmpty())
        return std::nullopt;
    const qint64 seconds = header.toLongLong(&ok);
    if (ok)
        return seconds >= 0 ? std::optional<qint64>(seconds * 1000) : std::nullopt;
    const QDateTime at = QDateTime::fromString(QString::fromLatin1(header), Qt::RFC2822Date);
    if (!at.isValid())
        return std::nullopt;
    return std::max<qint64>(0, QDateTime::currentDateTimeUtc().msecsTo(at));
}

/// Connection, proxy and protocol failures: no complete HTTP answer arrived,
/// even when a status line did (a connection closed mid-body). Qt reports an
/// HTTP error status through the content and server ranges instead (and 400
/// as ProtocolInvalidOperationError), which leave the status to the caller.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 1 && code <= 199) || error == QNetworkReply::ProtocolFailure
        || error == QNetworkReply::ProtocolUnknownError;
}

void finish(const std::shared_ptr<Exchange>& exchange)
{
    {
        std::lock_guard lock(exchange->mutex);
        exchange->done = true;
    }
    exchange->changed.notify_all();
}

void start(QNetworkAccessManager* manager, const std::shared_ptr<Exchange>& exchange, const QNetworkRequest& request,
           const QByteArray& body)
{
    {
        std::lock_guard lock(exchange->mutex);
        if (exchange->stopRequested) {
            exchange->networkError = int(QNetworkReply::OperationCanceledError);
            exchange->done = true;
            exchange->changed.notify_all();
            return;
        }
    }
    QNetworkReply* reply = manager->post(request, body);
    {
        std::lock_guard lock(exchange->mutex);
        exchange->reply = reply;
    }
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, exchange] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > ModelNetworkThread::maximumResponseBytes) {
            exchange->tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, exchange] {
        if (exchange->tooLarge)
            return;
        if (!reply->isOpen())
            return;
        exchange->body.append(reply->readAll());
        if (exchange->body.size() > ModelNetworkThread::maximumResponseBytes) {
            exchange->tooLarge = true;
            exchange->body.clear();
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, exchange] {
        if (!exchange->tooLarge && reply->isOpen()) {
            exchange->body.append(reply->readAll());
            if (exchange->body.size() > ModelNetworkThread::maximumResponseBytes)
                exchange->tooLarge = true;
        }
        exchange->statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        exchange->networkError = int(reply->error());
        exchange->retryAfterMs = retryAfter(*reply);
        reply->deleteLater();
        finish(exchange);
    });
    // A TLS error ends the reply with SslHandshakeFailedError: nothing here ignores it.
}

} // namespace

ModelNetworkThread& ModelNetworkThread::shared()
{
    std::lock_guard lock(g_sharedMutex);
    if (!g_shared) {
        if (!QCoreApplication::instance())
            throw TransportError(int(QNetworkReply::UnknownNetworkError));
        g_shared = new ModelNetworkThread();
        if (!g_postRoutineAdded) {
            qAddPostRoutine(&ModelNetworkThread::shutdownShared);
            g_postRoutineAdded = true;
        }
    }
    return *g_shared;
}

void ModelNetworkThread::shutdownShared()
{
    std::lock_guard lock(g_sharedMutex);
    delete g_shared;
    g_shared = nullptr;
    g_postRoutineAdded = false;
}

ModelNetworkThread::ModelNetworkThread()
{
    m_thread = new QThread();
    m_thread->setObjectName(QStringLiteral("app.zorvik.model-client"));
    m_context = new QObject();
    m_context->moveToThread(m_thread);
    m_thread->start();
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_manager = new QNetworkAccessManager(m_context);
            m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        },
        Qt::BlockingQueuedConnection);
}

ModelNetworkThread::~ModelNetworkThread()
{
    // Deleted on its own thread: a finishing thread delivers the deferred deletions.
    m_context->deleteLater();
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

ModelHttpResponse ModelNetworkThread::post(const QNetworkRequest& request, const QByteArray& body,
                                           std::chrono::steady_clock::time_point deadline,
                                           ModelTimeoutError::Which which, const std::function<bool()>& abort)
{
    auto exchange = std::make_shared<Exchange>();
    QNetworkAccessManager* manager = m_manager;
    QMetaObject::invokeMethod(
        m_context, [manager, exchange, request, body] { start(manager, exchange, request, body); },
        Qt::QueuedConnection);

    enum class Stop { none, aborted, timedOut };
    Stop stop = Stop::none;
    {
        std::unique_lock lock(exchange->mutex);
        while (!exchange->done) {
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                stop = Stop::timedOut;
                break;
            }
            exchange->changed.wait_until(lock, std::min(deadline, now + abortPollInterval));
            if (exchange->done)
                break;
            if (abort) {
                lock.unlock();
                const bool aborted = abort();
                lock.lock();
                if (aborted && !exchange->done) {
                    stop = Stop::aborted;
                    break;
                }
            }
        }
        if (stop != Stop::none) {
            exchange->stopRequested = true;
            lock.unlock();
            QMetaObject::invokeMethod(
                m_context,
                [exchange] {
                    QPointer<QNetworkReply> reply;
                    {
                        std::lock_guard inner(exchange->mutex);
                        reply = exchange->reply;
                    }
                    if (reply)
                        reply->abort();
                },
                Qt::QueuedConnection);
            lock.lock();
            exchange->changed.wait(lock, [&] { return exchange->done; });
        }
    }
    if (stop == Stop::aborted)
        throw AbortedError();
    if (stop == Stop::timedOut)
        throw ModelTimeoutError(which);
    if (exchange->tooLarge)
        throw EndpointResponseError(EndpointResponseError::Case::tooLarge);
    const auto error = QNetworkReply::NetworkError(exchange->networkError);
    if (exchange->statusCode == 0 || isTransportFailure(error))
        throw TransportError(error == QNetworkReply::NoError ? int(QNetworkReply::UnknownNetworkError)
                                                             : int(error));
    return { exchange->statusCode, std::move(exchange->body), exchange->retryAfterMs };
}

} // namespace zorvik
