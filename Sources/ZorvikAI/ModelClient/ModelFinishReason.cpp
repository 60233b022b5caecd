#include "ModelFinishReason.h"

namespace zorvik::ModelFinishReasons {

QString rawValue(ModelFinishReason reason)
{
    switch (reason) {
    case ModelFinishReason::stop:
        return QStringLiteral("stop");
    case ModelFinishReason::length:
        return QStringLiteral("length");
    case ModelFinishReason::contentFilter:
        return QStringLiteral("content-filter");
    case ModelFinishReason::toolCalls:
        return QStringLiteral("tool-calls");
    case ModelFinishReason::error:
        return QStringLiteral("error");
    case ModelFinishReason::other:
        break;
    }
    return QStringLiteral("other");
}

ModelFinishReason fromWire(const QString& value)
{
    if (value == u"stop")
        return ModelFinishReason::stop;
    if (value == u"length")
        return ModelFinishReason::length;
    if (value == u"content_filter")
        return ModelFinishReason::contentFilter;
    if (value == u"tool_calls" || value == u"function_call")
        return ModelFinishReason::toolCalls;
    return ModelFinishReason::other;
}

} // namespace zorvik::ModelFinishReasons
