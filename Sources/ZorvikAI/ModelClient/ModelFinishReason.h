#pragma once

#include <QString>

namespace zorvik {

/// Why the endpoint ended a generation, in the client's own terms.
enum class ModelFinishReason {
    stop,
    length,
    contentFilter,
    toolCalls,
    error,
    other,
};

namespace ModelFinishReasons {
/// "stop", "length", "content-filter", "tool-calls", "error", "other".
QString rawValue(ModelFinishReason reason);
/// The chat-completions `finish_reason`: "stop", "length", "content_filter",
/// "tool_calls" (and the older "function_call"); anything else, null or a
/// missing value is `other`.
ModelFinishReason fromWire(const QString& value);
} // namespace ModelFinishReasons

} // namespace zorvik
