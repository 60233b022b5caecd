#include "CloudAIEngine.h"

#include "AIError.h"
#include "Graphemes.h"
#include "JsonDecodeError.h"
#include "ModelClient/HttpCallError.h"
#include "ModelClient/ModelResult.h"
#include "ModelClient/OpenAICompatibleProvider.h"
#include "ModelClient/RetryError.h"
#include "Prompts/PromptCatalog.h"
#include "Redaction/Redaction.h"

#include <QJsonDocument>

namespace zorvik {

namespace {

QString trimmedKey(const QString& apiKey)
{
    const QString key = apiKey.trimmed();
    if (key.isEmpty())
        throw AIError(AIError::Case::missingAPIKey);
    // The key goes into a header: a line break, control or non-ASCII character inside it is refused, never sent.
    if (!OpenAICompatibleProvider::acceptsAPIKey(key))
        throw AIError(AIError::Case::invalidAPIKey);
    return key;
}

ChatModel makeModel(const AIConfiguration& configuration, const QString& key)
{
    const OpenAICompatibleProvider provider(QStringLiteral("zorvik"), configuration.baseURL, key, true);
    return provider.chatModel(configuration.model);
}

template <typename E>
bool holds(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const E&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

CloudAIEngine::CloudAIEngine(const AIConfiguration& configuration, const QString& apiKey,
                             DiagnosticLog& diagnostics, RedactionOptions masking)
    : m_configuration(configuration.validated()),
      m_model(makeModel(m_configuration, trimmedKey(apiKey))), m_diagnostics(&diagnostics), m_masking(masking)
{
}

ModelCallSettings CloudAIEngine::settings(const RequestCancellation& flag, qint64 outputTokens)
{
    ModelCallSettings settings;
    settings.maxOutputTokens = outputTokens;
    settings.maxRetries = int(requestRetries);
    settings.totalTimeoutMs = requestTotalTimeoutMs;
    settings.stepTimeoutMs = requestStepTimeoutMs;
    settings.abortSignal = [&flag] { return flag.isCancelled(); };
    return settings;
}

ModelCallSettings CloudAIEngine::connectionTestSettings(const RequestCancellation& flag)
{
    ModelCallSettings settings;
    settings.maxOutputTokens = connectionTestTokens;
    settings.maxRetries = 0;
    settings.totalTimeoutMs = connectionTestTimeoutMs;
    settings.stepTimeoutMs = connectionTestTimeoutMs;
    settings.abortSignal = [&flag] { return flag.isCancelled(); };
    return settings;
}

void CloudAIEngine::testConnection(const CancellationToken& cancellation) const
{
    RequestCancellation flag(cancellation);
    try {
        cancellation.check();
        const ModelResult result = modelRequest(
            [&] {
                ModelRequest request;
                request.messages = { ModelMessage::user(PromptCatalog::Cloud::connectionTest) };
                request.settings = connectionTestSettings(flag);
                return m_model.generateText(request);
            },
            flag);
        cancellation.check();
        if (Graphemes::isBlank(result.text))
            throw AIError(AIError::Case::invalidResponse);
    } catch (...) {
        std::rethrow_exception(safeError(std::current_exception(), flag.isCancelled()));
    }
}

std::exception_ptr CloudAIEngine::safeError(std::exception_ptr error, bool cancelled)
{
    if (cancelled || holds<CancellationError>(error))
        return std::make_exception_ptr(CancellationError());
    try {
        std::rethrow_exception(error);
    } catch (const AIError& aiError) {
        return std::make_exception_ptr(AIError(aiError.errorCase()));
    } catch (const NoObjectGeneratedError&) {
        return std::make_exception_ptr(AIError(AIError::Case::invalidResponse));
    } catch (const JsonDecodeError&) {
        return std::make_exception_ptr(AIError(AIError::Case::invalidResponse));
    } catch (...) {
        return std::make_exception_ptr(AIError(AIError::Case::requestFailed));
    }
}

DiagnosticFailure CloudAIEngine::diagnosticFailure(std::exception_ptr error, bool cancelled, int depth)
{
    using Kind = DiagnosticFailure::Kind;
    if (cancelled || holds<CancellationError>(error))
        return DiagnosticFailure(Kind::cancelled);
    try {
        std::rethrow_exception(error);
    } catch (const HttpCallError& http) {
        if (http.statusCode() >= 100 && http.statusCode() <= 599)
            return DiagnosticFailure(Kind::http, http.statusCode());
        if (depth <= 2 && http.cause())
            return diagnosticFailure(http.cause(), false, depth + 1);
        return DiagnosticFailure(Kind::unknown);
    } catch (const RetryError& retry) {
        if (depth <= 2 && retry.lastError())
            return diagnosticFailure(retry.lastError(), false, depth + 1);
        return DiagnosticFailure(Kind::unknown);
    } catch (const NoObjectGeneratedError&) {
        return DiagnosticFailure(Kind::invalidResponse);
    } catch (const JsonDecodeError&) {
        return DiagnosticFailure(Kind::invalidResponse);
    } catch (const AIError& aiError) {
        switch (aiError.errorCase()) {
        case AIError::Case::cloudDisabled:
        case AIError::Case::backendUnavailable:
        case AIError::Case::invalidConfiguration:
        case AIError::Case::missingAPIKey:
        case AIError::Case::invalidAPIKey:
            return DiagnosticFailure(Kind::configuration);
        case AIError::Case::invalidResponse:
            return DiagnosticFailure(Kind::invalidResponse);
        case AIError::Case::requestFailed:
            return DiagnosticFailure(Kind::unknown);
        case AIError::Case::noHistory:
        case AIError::Case::historyChanged:
        case AIError::Case::contextLimit:
            return DiagnosticFailure(Kind::validation);
        }
        return DiagnosticFailure(Kind::unknown);
    } catch (...) {
        return DiagnosticFailure::classify(error);
    }
}

AIHistoryRecord CloudAIEngine::sanitized(const AIHistoryRecord& record) const
{
    AIHistoryRecord copy;
    copy.id = record.id;
    copy.timestamp = record.timestamp;
    copy.kind = record.kind;
    copy.hasImage = record.hasImage;
    copy.app = Graphemes::prefix(record.app, AIHistoryRecord::appLimit);
    copy.applicationID = Graphemes::prefix(record.applicationID, AIHistoryRecord::appLimit);
    const auto maskedPrefix = [this](const std::optional<QString>& text,
                                     std::optional<qsizetype> limit) -> std::optional<QString> {
        if (!text)
            return std::nullopt;
        const QString masked = Redaction::mask(*text, m_masking);
        return limit ? Redaction::prefix(masked, *limit) : masked;
    };
    copy.title = maskedPrefix(record.title, AIHistoryRecord::titleLimit);
    copy.url = maskedPrefix(record.url, std::nullopt);
    copy.file = maskedPrefix(record.file, std::nullopt);
    copy.note = maskedPrefix(record.note, AIHistoryRecord::noteLimit);
    if (!m_configuration.includeAppContent) {
        copy.contentTruncated = false;
    } else if (!record.content) {
        copy.contentTruncated = record.contentTruncated;
    } else {
        const QString masked = Redaction::mask(*record.content, m_masking);
        copy.content = Redaction::prefix(masked, sentContentLimit);
        copy.contentTruncated = record.contentTruncated || Graphemes::exceeds(masked, sentContentLimit);
    }
    return copy;
}

QString CloudAIEngine::encoded(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // Qt writes no bare scalar: write it inside an array and drop the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

const QSet<QString>& CloudAIEngine::unmaskedKeys()
{
    static const QSet<QString> keys {
        QStringLiteral("id"),        QStringLiteral("ids"),           QStringLiteral("sourceEventIDs"),
        QStringLiteral("timestamp"), QStringLiteral("applicationID"), QStringLiteral("kind"),
        QStringLiteral("nextCursor"), QStringLiteral("date"),         QStringLiteral("status"),
        QStringLiteral("manualStatus"), QStringLiteral("operation"),
    };
    return keys;
}

QString CloudAIEngine::maskedOutgoing(const QString& text) const
{
    try {
        return Redaction::maskJSON(text, m_masking, unmaskedKeys());
    } catch (const std::exception&) {
        return Redaction::mask(text, m_masking);
    }
}

QString CloudAIEngine::dateString(Instant date, const QString& timeZone)
{
    return PromptCatalog::dateString(date, timeZone);
}

qint64 CloudAIEngine::elapsedMS(Instant start, Instant now)
{
    const double seconds = now - start;
    return seconds > 0 ? qint64(seconds * 1000.0) : 0;
}

const QJsonObject& CloudAIEngine::stringSchema()
{
    static const QJsonObject schema { { QStringLiteral("type"), QStringLiteral("string") } };
    return schema;
}

const QJsonObject& CloudAIEngine::nullableString()
{
    static const QJsonObject schema { { QStringLiteral("type"),
                                        QJsonArray { QStringLiteral("string"), QStringLiteral("null") } } };
    return schema;
}

const QJsonObject& CloudAIEngine::sourcesSchema()
{
    static const QJsonObject schema { { QStringLiteral("type"), QStringLiteral("array") },
                                      { QStringLiteral("items"), stringSchema() } };
    return schema;
}

QJsonObject CloudAIEngine::boundedStringSchema(qint64 maximumLength)
{
    return { { QStringLiteral("type"), QStringLiteral("string") },
             { QStringLiteral("minLength"), 1 },
             { QStringLiteral("maxLength"), maximumLength } };
}

QJsonObject CloudAIEngine::objectSchema(const std::map<QString, QJsonValue>& properties,
                                        const std::optional<QStringList>& required)
{
    QJsonObject propertyObject;
    QStringList names;
    for (const auto& [name, schema] : properties) {
        propertyObject.insert(name, schema);
        names.append(name);
    }
    // std::map orders its names by QString's operator<, i.e. by UTF-16 code units, ascending.
    return { { QStringLiteral("type"), QStringLiteral("object") },
             { QStringLiteral("properties"), propertyObject },
             { QStringLiteral("required"), QJsonArray::fromStringList(required.value_or(names)) },
             { QStringLiteral("additionalProperties"), false } };
}

void CloudAIEngine::structuredObject(const QJsonObject& schema, const QString& system, const QString& prompt,
                                     const RequestCancellation& flag,
                                     const std::function<void(const QJsonObject&)>& decode) const
{
    flag.task().check();
    const QString maskedPrompt = maskedOutgoing(prompt);
    const QString firstSystem = system + PromptCatalog::Cloud::structuredOutput(encoded(QJsonValue(schema)));
    try {
        structuredAttempt(schema, firstSystem, maskedPrompt, flag, decode);
        return;
    } catch (const NoObjectGeneratedError& error) {
        if (error.finishReason() != ModelFinishReason::stop)
            throw;
    }
    structuredAttempt(schema, firstSystem + PromptCatalog::Cloud::repairStructuredOutput, maskedPrompt, flag,
                      decode);
}

void CloudAIEngine::structuredAttempt(const QJsonObject& schema, const QString& system,
                                      const QString& maskedPrompt, const RequestCancellation& flag,
                                      const std::function<void(const QJsonObject&)>& decode) const
{
    flag.task().check();
    if (flag.isCancelled())
        throw CancellationError();
    const ModelResult result = modelRequest(
        [&] {
            ModelRequest request;
            request.system = system;
            request.messages = { ModelMessage::user(maskedPrompt) };
            request.responseSchema = schema;
            request.settings = settings(flag, structuredOutputTokens);
            return m_model.generateText(request);
        },
        flag);
    if (result.finishReason != ModelFinishReason::stop) {
        m_diagnostics->record(DiagnosticOperation::aiModelRequest, DiagnosticOutcome::failed,
                              DiagnosticContext::operationID(), std::nullopt, std::nullopt, std::nullopt,
                              DiagnosticFailure(DiagnosticFailure::Kind::invalidResponse,
                                                result.finishReason == ModelFinishReason::length
                                                    ? finishedByLengthCode
                                                    : finishedOtherwiseCode));
        throw AIError(AIError::Case::invalidResponse);
    }
    const QJsonObject object = result.structuredObject();
    try {
        decode(object);
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
        throw NoObjectGeneratedError(result.finishReason);
    }
}

} // namespace zorvik
