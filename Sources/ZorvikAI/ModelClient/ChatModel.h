#pragma once

#include "ModelRequest.h"
#include "ModelResult.h"
#include "ModelTimeoutError.h"
#include "OpenAICompatibleProvider.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace zorvik {

/// One model of a provider. Models of one endpoint and identifier share what
/// they learn of it for the run.
class ChatModel {
public:
    ChatModel(OpenAICompatibleProvider provider, QString modelID);

    const QString& modelID() const { return m_modelID; }
    const OpenAICompatibleProvider& provider() const { return m_provider; }

    /// Runs the generation to its end and returns it; blocks the calling
    /// thread (any thread, no event loop needed). Each step sends one
    /// request (with retries) and runs the tool calls of its answer in call
    /// order; the next step replays the assistant's calls and one tool
    /// message per call. Steps go on while the model calls tools and
    /// `stopWhen` does not hold.
    ///
    /// Throws: HttpCallError (a status other than 2xx, or a transport
    /// failure as its cause) when not retried; RetryError once retries are
    /// used up or a wait would pass a deadline; ModelTimeoutError;
    /// AbortedError; EndpointResponseError for an answer that is not a chat
    /// completion; ModelToolCallError or a tool's own error when the error
    /// hook gives no text; anything `prepareStep` or `onStepFinish` throws.
    ///
    /// A structured request whose json_schema response format the endpoint
    /// refuses (HTTP 400 or 422 naming the response format or json_schema) is
    /// sent once more without it, leaving the schema to the prompt; every
    /// model of that endpoint and identifier then stops sending the format for
    /// the rest of the run. Any other refusal is not sent again.
    ModelResult generateText(const ModelRequest& request) const;

    /// The text the model reads for a failed tool call when the request has
    /// no `toolErrorText` hook: one fixed text per kind of failure.
    static std::optional<QString> defaultToolErrorText(std::exception_ptr error);

    /// The exact body of one step's request (`messages` from the system
    /// message on): compact JSON with its keys in ascending order.
    QByteArray requestBody(const QList<ModelMessage>& messages, const ModelRequest& request,
                           std::optional<ModelToolChoice> toolChoice, bool withResponseFormat) const;

private:
    QJsonObject send(const QList<ModelMessage>& messages, const ModelRequest& request,
                     std::optional<ModelToolChoice> toolChoice,
                     std::chrono::steady_clock::time_point deadline, ModelTimeoutError::Which which) const;

    OpenAICompatibleProvider m_provider;
    QString m_modelID;
    std::shared_ptr<std::atomic<bool>> m_responseFormatRefused;
};

} // namespace zorvik
