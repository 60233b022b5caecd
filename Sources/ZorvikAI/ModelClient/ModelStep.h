#pragma once

#include "ModelFinishReason.h"
#include "ModelToolCall.h"
#include "ModelToolResult.h"

#include <QList>
#include <QString>

namespace zorvik {

/// One finished step: one answered request and the tool calls it asked for,
/// each with its result, in call order.
struct ModelStep {
    int stepNumber = 0;
    /// The assistant's text of this step (empty when it sent none).
    QString text;
    ModelFinishReason finishReason = ModelFinishReason::other;
    QList<ModelToolCall> toolCalls;
    QList<ModelToolResult> toolResults;
};

} // namespace zorvik
