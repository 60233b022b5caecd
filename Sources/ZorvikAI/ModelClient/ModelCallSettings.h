#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace zorvik {

/// Limits of one text generation.
struct ModelCallSettings {
    /// Sent as the output token limit; absent: not sent.
    std::optional<qint64> maxOutputTokens;
    /// How many times a failed request is sent again (transport failures and
    /// the HTTP statuses 408, 409, 429 and 5xx only).
    int maxRetries = 2;
    /// The whole generation: every step, retry, wait and tool call.
    std::optional<qint64> totalTimeoutMs;
    /// One step's request with its retries and waits.
    std::optional<qint64> stepTimeoutMs;
    /// Consulted before every request and tool call and every few
    /// milliseconds while a request is in flight; true ends the generation
    /// with AbortedError at once. Called from the caller's thread only.
    std::function<bool()> abortSignal;
    /// The first wait before a retry; it doubles with each retry. A
    /// Retry-After (or retry-after-ms) answer header replaces it, up to
    /// `maxRetryDelayMs`. A wait that would pass a deadline is not made.
    qint64 retryDelayMs = 500;
    qint64 maxRetryDelayMs = 30000;

    bool isAborted() const { return abortSignal && abortSignal(); }
};

} // namespace zorvik
