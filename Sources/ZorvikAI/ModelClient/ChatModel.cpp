#include "ChatModel.h"

#include "AbortedError.h"
#include "CancellationError.h"
#include "EndpointResponseError.h"
#include "HttpCallError.h"
#include "Json.h"
#include "ModelNetworkThread.h"
#include "ModelToolCallError.h"
#include "RetryError.h"
#include "TransportError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QHash>
#include <QNetworkRequest>

#include <mutex>
#include <thread>

namespace zorvik {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr auto kNoDeadline = SteadyClock::time_point::max();

SteadyClock::time_point deadlineAfter(SteadyClock::time_point start, const std::optional<qint64>& milliseconds)
{
    if (!milliseconds)
        return kNoDeadline;
    return start + std::chrono::milliseconds(std::max<qint64>(0, *milliseconds));
}

void checkAbort(const ModelCallSettings& settings)
{
    if (settings.isAborted())
        throw AbortedError();
}

/// Whether an error answer says that the endpoint does not take the
/// json_schema response format (as opposed to any other refused request: an
/// oversized prompt, an unknown model).
bool refusesResponseFormat(const ModelHttpResponse& response)
{
    if (response.statusCode != 400 && response.statusCode != 422)
        return false;
    const QByteArray body = response.body.toLower();
    return body.contains("response_format") || body.contains("json_schema");
}

/// What the run has learned of each endpoint and model: whether it refuses the
/// response format. Shared by every ChatModel of that endpoint and model.
std::shared_ptr<std::atomic<bool>> responseFormatRefusal(const QUrl& endpoint, const QString& modelID)
{
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<std::atomic<bool>>> refusals;
    const QString key = endpoint.toString() + QLatin1Char('\n') + modelID;
    std::lock_guard lock(mutex);
    std::shared_ptr<std::atomic<bool>>& refusal = refusals[key];
    if (!refusal)
        refusal = std::make_shared<std::atomic<bool>>(false);
    return refusal;
}

bool isRetryableStatus(int status) { return status == 408 || status == 409 || status == 429 || status >= 500; }

QString toolContent(const QJsonValue& output)
{
    if (output.isString())
        return output.toString();
    if (output.isObject())
        return QString::fromUtf8(QJsonDocument(output.toObject()).toJson(QJsonDocument::Compact));
    if (output.isArray())
        return QString::fromUtf8(QJsonDocument(output.toArray()).toJson(QJsonDocument::Compact));
    // A scalar: written inside an array, whose brackets are then dropped.
    const QByteArray wrapped = QJsonDocument(QJsonArray { output }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

/// The first choice of a chat completion as one step (tool results still empty).
ModelStep parseCompletion(const QJsonObject& completion, int stepNumber)
{
    const auto malformed = [] { return EndpointResponseError(EndpointResponseError::Case::malformed); };
    const QJsonValue choices = completion.value(QStringLiteral("choices"));
    if (!choices.isArray() || choices.toArray().isEmpty() || !choices.toArray().first().isObject())
        throw malformed();
    const QJsonObject choice = choices.toArray().first().toObject();
    const QJsonValue messageValue = choice.value(QStringLiteral("message"));
    if (!messageValue.isObject())
        throw malformed();
    const QJsonObject message = messageValue.toObject();

    ModelStep step;
    step.stepNumber = stepNumber;
    const QJsonValue content = message.value(QStringLiteral("content"));
    if (content.isString())
        step.text = content.toString();
    else if (!content.isNull() && !content.isUndefined())
        throw malformed();
    const QJsonValue reason = choice.value(QStringLiteral("finish_reason"));
    step.finishReason = ModelFinishReasons::fromWire(reason.isString() ? reason.toString() : QString());

    const QJsonValue calls = message.value(QStringLiteral("tool_calls"));
    if (calls.isNull() || calls.isUndefined())
        return step;
    if (!calls.isArray())
        throw malformed();
    for (const QJsonValue& callValue : calls.toArray()) {
        const QJsonObject call = callValue.toObject();
        const QJsonObject function = call.value(QStringLiteral("function")).toObject();
        const QJsonValue name = function.value(QStringLiteral("name"));
        const QJsonValue id = call.value(QStringLiteral("id"));
        if (!callValue.isObject() || !name.isString() || !id.isString())
            throw malformed();
        ModelToolCall parsed { id.toString(), name.toString(), {} };
        const QJsonValue arguments = function.value(QStringLiteral("arguments"));
        if (arguments.isString())
            parsed.arguments = arguments.toString();
        else if (arguments.isObject()) // some local servers send the object itself
            parsed.arguments = QString::fromUtf8(QJsonDocument(arguments.toObject()).toJson(QJsonDocument::Compact));
        else if (!arguments.isUndefined() && !arguments.isNull())
            throw malformed();
        step.toolCalls.append(parsed);
    }
    return step;
}

ModelToolResult runToolCall(const ModelRequest& request, const ModelToolCall& call)
{
    ModelToolResult result { call.id, call.name, QJsonValue(QJsonValue::Undefined), false, {} };
    try {
        const auto tool = std::find_if(request.tools.begin(), request.tools.end(),
                                       [&](const ModelTool& candidate) { return candidate.name == call.name; });
        if (tool == request.tools.end() || !tool->decode)
            throw ModelToolCallError(ModelToolCallError::Case::unknownTool);
        QJsonObject arguments;
        if (!call.arguments.trimmed().isEmpty()) {
            QJsonParseError parseError {};
            const QJsonDocument document = QJsonDocument::fromJson(call.arguments.toUtf8(), &parseError);
            if (parseError.error != QJsonParseError::NoError || !document.isObject())
                throw ModelToolCallError(ModelToolCallError::Case::invalidArguments);
            arguments = document.object();
        }
        ModelTool::Invocation invocation;
        try {
            invocation = tool->decode(arguments);
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
            throw ModelToolCallError(ModelToolCallError::Case::invalidArguments, std::current_exception());
        }
        result.output = invocation();
        result.content = toolContent(result.output);
    } catch (const CancellationError&) {
        throw;
    } catch (const AbortedError&) {
        throw;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        const std::optional<QString> text
            = request.toolErrorText ? request.toolErrorText(call, error) : ChatModel::defaultToolErrorText(error);
        if (!text)
            std::rethrow_exception(error);
        result.output = QJsonValue(QJsonValue::Undefined);
        result.isError = true;
        result.content = *text;
    }
    return result;
}

/// Waits `delay`, looking at the abort signal meanwhile.
void pause(std::chrono::milliseconds delay, const ModelCallSettings& settings)
{
    const auto until = SteadyClock::now() + delay;
    for (;;) {
        checkAbort(settings);
        const auto now = SteadyClock::now();
        if (now >= until)
            return;
        std::this_thread::sleep_for(std::min<SteadyClock::duration>(until - now, ModelNetworkThread::abortPollInterval));
    }
}

} // namespace

std::optional<QString> ChatModel::defaultToolErrorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ModelToolCallError& callError) {
        if (callError.errorCase() == ModelToolCallError::Case::unknownTool)
            return QStringLiteral("No tool of that name is available.");
        return QStringLiteral("The tool arguments could not be read. Send one JSON object that matches the "
                              "tool's parameters.");
    } catch (...) {
        return QStringLiteral("The tool call failed.");
    }
}

ChatModel::ChatModel(OpenAICompatibleProvider provider, QString modelID)
    : m_provider(std::move(provider)), m_modelID(std::move(modelID)),
      m_responseFormatRefused(responseFormatRefusal(m_provider.endpoint(), m_modelID))
{
}

QByteArray ChatModel::requestBody(const QList<ModelMessage>& messages, const ModelRequest& request,
                                  std::optional<ModelToolChoice> toolChoice, bool withResponseFormat) const
{
    // Written by hand rather than through QJsonDocument: the prompt payloads are large JSON
    // texts, and this writer copies their unescaped runs whole. Keys in ascending order, as
    // QJsonDocument writes them.
    QByteArray body;
    body.reserve(4096);
    body += '{';
    if (request.settings.maxOutputTokens) {
        body += m_provider.tokenLimitField() == OpenAICompatibleProvider::TokenLimitField::maxTokens
            ? "\"max_tokens\":"
            : "\"max_completion_tokens\":";
        body += QByteArray::number(*request.settings.maxOutputTokens);
        body += ',';
    }
    body += "\"messages\":[";
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (i > 0)
            body += ',';
        messages[i].appendJson(body);
    }
    body += "],\"model\":";
    Json::appendQuoted(body, m_modelID);
    if (withResponseFormat && request.responseSchema) {
        body += ",\"response_format\":{\"json_schema\":{\"name\":\"response\",\"schema\":";
        body += QJsonDocument(*request.responseSchema).toJson(QJsonDocument::Compact);
        body += "},\"type\":\"json_schema\"}";
    }
    if (!request.tools.isEmpty()) {
        if (toolChoice) {
            body += ",\"tool_choice\":";
            Json::appendQuoted(body, wireValue(*toolChoice));
        }
        body += ",\"tools\":[";
        for (qsizetype i = 0; i < request.tools.size(); ++i) {
            const ModelTool& tool = request.tools[i];
            body += i > 0 ? ",{\"function\":{\"description\":" : "{\"function\":{\"description\":";
            Json::appendQuoted(body, tool.description);
            body += ",\"name\":";
            Json::appendQuoted(body, tool.name);
            body += ",\"parameters\":";
            body += QJsonDocument(tool.inputSchema).toJson(QJsonDocument::Compact);
            body += "},\"type\":\"function\"}";
        }
        body += ']';
    }
    body += '}';
    return body;
}

QJsonObject ChatModel::send(const QList<ModelMessage>& messages, const ModelRequest& request,
                            std::optional<ModelToolChoice> toolChoice, SteadyClock::time_point deadline,
                            ModelTimeoutError::Which which) const
{
    const ModelCallSettings& settings = request.settings;
    QNetworkRequest http(m_provider.endpoint());
    http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    http.setRawHeader(QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json"));
    http.setRawHeader(QByteArrayLiteral("Authorization"), m_provider.authorization());
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    http.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    http.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    http.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    http.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    const bool wantsFormat = request.responseSchema && m_provider.supportsStructuredOutputs();
    bool withFormat = wantsFormat && !m_responseFormatRefused->load();
    QByteArray body = requestBody(messages, request, toolChoice, withFormat);
    const std::function<bool()> abort = [&settings] { return settings.isAborted(); };

    for (int attempt = 0;; ++attempt) {
        checkAbort(settings);
        std::exception_ptr failure;
        bool retryable = false;
        std::optional<qint64> retryAfterMs;
        try {
            const ModelHttpResponse response = ModelNetworkThread::shared().post(http, body, deadline, which, abort);
            if (response.statusCode >= 200 && response.statusCode <= 299) {
                QJsonParseError parseError {};
                const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
                if (parseError.error != QJsonParseError::NoError || !document.isObject())
                    throw EndpointResponseError(EndpointResponseError::Case::malformed);
                return document.object();
            }
            if (withFormat && refusesResponseFormat(response)) {
                // The endpoint refuses the json_schema format: the prompt carries the schema.
                m_responseFormatRefused->store(true);
                withFormat = false;
                body = requestBody(messages, request, toolChoice, false);
                --attempt;
                continue;
            }
            retryable = isRetryableStatus(response.statusCode);
            retryAfterMs = response.retryAfterMs;
            failure = std::make_exception_ptr(HttpCallError(response.statusCode, nullptr, retryable, retryAfterMs));
        } catch (const TransportError&) {
            retryable = true;
            failure = std::make_exception_ptr(HttpCallError(0, std::current_exception(), true));
        }

        if (!retryable || settings.maxRetries <= 0) {
            if (attempt == 0)
                std::rethrow_exception(failure);
            throw RetryError(failure, attempt + 1, RetryError::Reason::maxRetriesExceeded);
        }
        if (attempt >= settings.maxRetries)
            throw RetryError(failure, attempt + 1, RetryError::Reason::maxRetriesExceeded);
        qint64 delayMs = settings.retryDelayMs << std::min(attempt, 20);
        if (retryAfterMs)
            delayMs = std::min(*retryAfterMs, settings.maxRetryDelayMs);
        const auto delay = std::chrono::milliseconds(std::max<qint64>(0, delayMs));
        if (deadline != kNoDeadline && SteadyClock::now() + delay >= deadline)
            throw RetryError(failure, attempt + 1, RetryError::Reason::deadline);
        pause(delay, settings);
    }
}

ModelResult ChatModel::generateText(const ModelRequest& request) const
{
    const ModelCallSettings& settings = request.settings;
    const auto start = SteadyClock::now();
    const auto totalDeadline = deadlineAfter(start, settings.totalTimeoutMs);

    QList<ModelMessage> messages;
    if (request.system)
        messages.append(ModelMessage::system(*request.system));
    messages.append(request.messages);

    ModelResult result;
    for (int stepNumber = 0;; ++stepNumber) {
        checkAbort(settings);
        if (SteadyClock::now() >= totalDeadline)
            throw ModelTimeoutError(ModelTimeoutError::Which::total);
        std::optional<ModelToolChoice> toolChoice = request.toolChoice;
        if (request.prepareStep)
            if (const std::optional<ModelToolChoice> chosen = request.prepareStep(stepNumber, result.steps))
                toolChoice = chosen;

        const auto stepDeadline = deadlineAfter(SteadyClock::now(), settings.stepTimeoutMs);
        const bool stepFirst = stepDeadline < totalDeadline;
        const QJsonObject completion
            = send(messages, request, toolChoice, stepFirst ? stepDeadline : totalDeadline,
                   stepFirst ? ModelTimeoutError::Which::step : ModelTimeoutError::Which::total);
        ModelStep step = parseCompletion(completion, stepNumber);

        if (!step.toolCalls.isEmpty()) {
            for (const ModelToolCall& call : step.toolCalls) {
                checkAbort(settings);
                step.toolResults.append(runToolCall(request, call));
            }
            ModelMessage assistant { ModelMessage::Role::assistant, std::nullopt, step.toolCalls, {} };
            if (!step.text.isEmpty())
                assistant.content = step.text;
            messages.append(assistant);
            for (const ModelToolResult& toolResult : step.toolResults)
                messages.append(ModelMessage { ModelMessage::Role::tool, toolResult.content, {}, toolResult.callID });
        }
        result.steps.append(step);
        if (request.onStepFinish)
            request.onStepFinish(result.steps.last());
        const bool stop = step.toolCalls.isEmpty() || !request.stopWhen || request.stopWhen(result.steps);
        if (stop)
            break;
    }
    result.text = result.steps.last().text;
    result.finishReason = result.steps.last().finishReason;
    return result;
}

} // namespace zorvik
