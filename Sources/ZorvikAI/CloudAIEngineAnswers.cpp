#include "CloudAIEngine.h"

#include "AIError.h"
#include "AgentContextManaging.h"
#include "EvidenceLedger.h"
#include "Graphemes.h"
#include "Json.h"
#include "L10n.h"
#include "ModelClient/ModelResult.h"
#include "Prompts/PromptCatalog.h"
#include "RecordList.h"
#include "Redaction/Redaction.h"

#include <QJsonArray>

namespace zorvik {

const char* const CloudAIEngine::noEvidenceText = QT_TRANSLATE_NOOP(
    "zorvik::L10n",
    "I couldn't find enough evidence in the saved activity for this day to answer that. Try a more specific "
    "question, record some activity first, or include app content in Settings for more detail.");
const char* const CloudAIEngine::emptyCoverageText = QT_TRANSLATE_NOOP(
    "zorvik::L10n",
    "Nothing was recorded in this time range yet. Save a moment or ask about a day with activity, then try again.");

QJsonObject CloudAIEngine::AnswerEnvelope::toJson() const
{
    return { { QStringLiteral("text"), text },
             { QStringLiteral("sourceEventIDs"), QJsonArray::fromStringList(sourceEventIDs) },
             { QStringLiteral("evidenceStatus"), evidenceStatus } };
}

CloudAIEngine::AnswerEnvelope CloudAIEngine::AnswerEnvelope::fromJson(const QJsonObject& object)
{
    return { Json::requireString(object, QStringLiteral("text")),
             Json::requireStringArray(object, QStringLiteral("sourceEventIDs")),
             Json::requireString(object, QStringLiteral("evidenceStatus")) };
}

const QJsonObject& CloudAIEngine::answerSchema()
{
    static const QJsonObject schema = objectSchema(
        { { QStringLiteral("text"), stringSchema() },
          { QStringLiteral("sourceEventIDs"), sourcesSchema() },
          { QStringLiteral("evidenceStatus"),
            QJsonObject { { QStringLiteral("type"), QStringLiteral("string") },
                          { QStringLiteral("enum"), QJsonArray { QStringLiteral("supported"),
                                                                 QStringLiteral("insufficient"),
                                                                 QStringLiteral("profile") } } } } });
    return schema;
}

HistoryAnswer CloudAIEngine::validateAnswer(const AnswerEnvelope& envelope, const QSet<QString>& permittedIDs,
                                            bool allowsProfile)
{
    const QString& status = envelope.evidenceStatus;
    if (status == QLatin1String("profile")) {
        if (allowsProfile && envelope.sourceEventIDs.isEmpty() && validText(envelope.text, answerTextLimit))
            return { envelope.text, {} };
    } else if (status == QLatin1String("insufficient")) {
        if (envelope.sourceEventIDs.isEmpty())
            return { L10n::tr(QString::fromUtf8(noEvidenceText)), {} };
    } else if (status == QLatin1String("supported")) {
        if (validText(envelope.text, answerTextLimit) && validSources(envelope.sourceEventIDs, permittedIDs))
            return { envelope.text, envelope.sourceEventIDs };
    }
    throw AIError(AIError::Case::invalidResponse);
}

HistoryAnswer CloudAIEngine::answer(const QString& question, AIHistoryQuerying& history, const QString& timeZone,
                                    const AIProgress& progress, const CancellationToken& cancellation)
{
    const QString trimmed = question.trimmed();
    if (trimmed.isEmpty() || trimmed.toUtf8().size() > maximumQuestionBytes)
        throw AIError(AIError::Case::contextLimit);

    // The flag reads the caller's token, so the client's abort signal and every tool see its cancellation.
    RequestCancellation flag(cancellation);
    EvidenceLedger ledger;
    const auto report = [&progress](const QString& text) {
        if (progress)
            progress(text);
    };
    const auto checkCancelled = [&flag] {
        if (flag.isCancelled())
            throw CancellationError();
    };

    try {
        checkCancelled();
        const QString scope = history.scopeDescription().left(scopeLimit);
        auto* const documents = dynamic_cast<AgentContextManaging*>(&history);
        QList<AgentDocument> agentDocuments;
        if (documents)
            agentDocuments = documents->readAgentDocuments(flag.task());

        QString retrievalSystem = PromptCatalog::Cloud::grounding(timeZone, now())
            + PromptCatalog::Cloud::historyRetrieval(scope);
        if (documents)
            retrievalSystem += PromptCatalog::Cloud::agentContext;

        const QString message = documents
            ? encoded(QJsonObject { { QStringLiteral("question"), trimmed },
                                    { QStringLiteral("agentDocuments"), RecordList::toJson(agentDocuments) } })
            : trimmed;
        const QString maskedMessage = maskedOutgoing(message);

        const std::map<QString, ModelTool> tools = makeTools(history, ledger, flag, progress);
        report(L10n::tr("Searching saved activity…"));

        modelRequest(
            [&] {
                ModelRequest request;
                request.system = retrievalSystem;
                request.messages = { ModelMessage::user(maskedMessage) };
                for (const auto& [name, tool] : tools)
                    request.tools.append(tool);
                request.stopWhen = [&ledger](const QList<ModelStep>& steps) {
                    return steps.size() >= retrievalSteps || ledger.failure().has_value();
                };
                request.prepareStep = [&](int stepNumber, const QList<ModelStep>&) -> std::optional<ModelToolChoice> {
                    checkCancelled();
                    return stepNumber == 0 ? ModelToolChoice::required : ModelToolChoice::automatic;
                };
                request.onStepFinish = [&](const ModelStep&) { report(L10n::tr("Checking retrieved evidence…")); };
                request.toolErrorText = [](const ModelToolCall&, std::exception_ptr error) {
                    return toolErrorText(error);
                };
                request.settings = settings(flag, retrievalOutputTokens);
                return m_model.generateText(request);
            },
            flag);

        checkCancelled();
        if (const std::optional<AIError> failure = ledger.failure())
            throw *failure;
        const QList<ContextToolResult> operations = ledger.contextOperations();
        const qint64 successfulQueries = ledger.successfulQueries();
        if (successfulQueries == 0 && operations.isEmpty())
            throw AIError(AIError::Case::invalidResponse);
        const QList<AIHistoryRecord> records = ledger.records();
        if (records.isEmpty() && operations.isEmpty())
            return { L10n::tr(QString::fromUtf8(emptyCoverageText)), {} };

        report(L10n::tr("Writing an answer with source links…"));
        QString finalSystem = retrievalSystem + PromptCatalog::Cloud::historyAnswer;
        if (documents)
            finalSystem += PromptCatalog::Cloud::agentContextAnswer;
        // Re-read: the model may have updated them during retrieval.
        const QList<AgentDocument> finalDocuments
            = documents ? documents->readAgentDocuments(flag.task()) : QList<AgentDocument> {};
        const QString payload = encoded(QJsonObject {
            { QStringLiteral("question"), trimmed },
            { QStringLiteral("records"), RecordList::toJson(records) },
            { QStringLiteral("agentDocuments"), RecordList::toJson(finalDocuments) },
            { QStringLiteral("contextOperations"), RecordList::toJson(operations) },
        });
        const AnswerEnvelope envelope = structured<AnswerEnvelope>(answerSchema(), finalSystem, payload, flag);
        checkCancelled();

        QSet<QString> permitted;
        for (const AIHistoryRecord& record : records)
            permitted.insert(record.id);
        const HistoryAnswer validated
            = validateAnswer(envelope, permitted, !operations.isEmpty() && successfulQueries == 0);
        // The answer is shown with links, copied and saved: its addresses keep their placeholders.
        HistoryAnswer restored = Redaction::restored(HistoryAnswer { QString(), validated.sourceEventIDs });
        restored.text = Redaction::restoreOutsideAddresses(validated.text);
        return restored;
    } catch (...) {
        if (flag.isCancelled())
            throw CancellationError();
        // A failure the tools recorded wins over the error that ended the request.
        if (const std::optional<AIError> failure = ledger.failure())
            throw *failure;
        std::rethrow_exception(safeError(std::current_exception(), flag.isCancelled()));
    }
}

} // namespace zorvik
