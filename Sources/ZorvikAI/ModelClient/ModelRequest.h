#pragma once

#include "ModelCallSettings.h"
#include "ModelMessage.h"
#include "ModelStep.h"
#include "ModelStopCondition.h"
#include "ModelTool.h"
#include "ModelToolChoice.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

namespace zorvik {

/// One text generation: the conversation, the tools, the hooks and the limits.
struct ModelRequest {
    /// Sent first as the system message when given.
    std::optional<QString> system;
    QList<ModelMessage> messages;
    QList<ModelTool> tools;
    /// The tool choice of every step unless `prepareStep` sets one.
    std::optional<ModelToolChoice> toolChoice;
    /// Runs before each step with its number (0 first) and the finished
    /// steps; may set that step's tool choice. What it throws ends the
    /// generation with that error.
    std::function<std::optional<ModelToolChoice>(int stepNumber, const QList<ModelStep>& steps)> prepareStep;
    /// Runs after each step, its tool calls done.
    std::function<void(const ModelStep& step)> onStepFinish;
    /// Absent: one step.
    ModelStopCondition stopWhen;
    /// The JSON schema of a structured answer. Sent as the "json_schema"
    /// response format when the provider supports structured outputs.
    std::optional<QJsonObject> responseSchema;
    /// The text sent to the model in place of a result when a tool call fails
    /// (unknown tool, undecodable arguments, a throwing tool); absent text
    /// makes the error end the generation. Absent hook: a short generic text,
    /// except for cancellation and abort, which always end the generation.
    std::function<std::optional<QString>(const ModelToolCall& call, std::exception_ptr error)> toolErrorText;
    ModelCallSettings settings;
};

} // namespace zorvik
