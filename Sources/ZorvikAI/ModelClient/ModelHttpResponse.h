#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace zorvik {

/// One complete HTTP answer of the model endpoint.
struct ModelHttpResponse {
    int statusCode = 0;
    QByteArray body;
    /// The wait asked for by a "retry-after-ms" or "Retry-After" header.
    std::optional<qint64> retryAfterMs;
};

} // namespace zorvik
