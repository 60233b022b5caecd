#pragma once

#include "ModelHttpResponse.h"
#include "ModelTimeoutError.h"

#include <QByteArray>
#include <QNetworkRequest>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QObject;
class QThread;

namespace zorvik {

/// The model client's own network thread "app.zorvik.model-client" with one
/// QNetworkAccessManager. Callers on any thread (with or without a running
/// Qt event loop, the main thread included) hand it one request at a time and
/// wait on a condition variable, so a blocking call never needs the caller's
/// event loop. Redirects are never followed, TLS errors are never ignored,
/// cookies are neither stored nor sent, and nothing is logged.
///
/// The thread starts on first use (a QCoreApplication must exist) and stops
/// when the application object is destroyed.
class ModelNetworkThread {
public:
    /// The largest answer body accepted, 8 MiB: a chat completion of a few
    /// thousand tokens is far below it, and a larger answer is no model reply.
    static constexpr qint64 maximumResponseBytes = 8 * 1024 * 1024;
    /// How often a waiting caller looks at its abort signal.
    static constexpr std::chrono::milliseconds abortPollInterval { 10 };

    static ModelNetworkThread& shared();

    /// POSTs `body` and waits for the complete answer. Throws TransportError
    /// when no complete HTTP answer arrived, EndpointResponseError (tooLarge)
    /// past the size cap, ModelTimeoutError (`which`) at `deadline` and
    /// AbortedError as soon as `abort` answers true. On the last two the
    /// request is stopped before the call returns.
    ModelHttpResponse post(const QNetworkRequest& request, const QByteArray& body,
                           std::chrono::steady_clock::time_point deadline, ModelTimeoutError::Which which,
                           const std::function<bool()>& abort);

    ModelNetworkThread(const ModelNetworkThread&) = delete;
    ModelNetworkThread& operator=(const ModelNetworkThread&) = delete;

private:
    ModelNetworkThread();
    ~ModelNetworkThread();
    static void shutdownShared();

    QThread* m_thread = nullptr;
    QObject* m_context = nullptr;
    QNetworkAccessManager* m_manager = nullptr;
};

} // namespace zorvik
