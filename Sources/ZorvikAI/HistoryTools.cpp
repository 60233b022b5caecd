#include "HistoryTools.h"

#include "AIError.h"
#include "ActivityStoreError.h"
#include "AgentContextManaging.h"
#include "AgentDocumentError.h"
#include "CloudAIEngine.h"
#include "EvidenceLedger.h"
#include "Graphemes.h"
#include "Json.h"
#include "JsonDecodeError.h"
#include "L10n.h"
#include "ModelClient/ModelToolCallError.h"
#include "Prompts/PromptCatalog.h"
#include "QueryInputError.h"
#include "Redaction/Redaction.h"
#include "RecordList.h"

#include <QJsonArray>

#include <algorithm>

namespace zorvik {

namespace {

QJsonObject cursorSchema()
{
    return { { QStringLiteral("type"), QJsonArray { QStringLiteral("string"), QStringLiteral("null") } },
             { QStringLiteral("maxLength"), HistoryTools::maximumCursorLength } };
}

QJsonObject limitSchema()
{
    return { { QStringLiteral("type"), QJsonArray { QStringLiteral("integer"), QStringLiteral("null") } },
             { QStringLiteral("minimum"), 1 },
             { QStringLiteral("maximum"), HistoryTools::maximumPageSize } };
}

bool longer(const std::optional<QString>& text, qsizetype limit)
{
    return text && Graphemes::exceeds(*text, limit);
}

/// Refusals of a tool's own bounds; the wrapper turns them into QueryInputError.
[[noreturn]] void refuse() { throw AIError(AIError::Case::invalidResponse); }

void checkCancelled(const RequestCancellation& flag)
{
    if (flag.isCancelled())
        throw CancellationError();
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

HistoryTools::ListInput HistoryTools::ListInput::fromJson(const QJsonObject& arguments)
{
    return { Json::optionalString(arguments, QStringLiteral("start")),
             Json::optionalString(arguments, QStringLiteral("end")),
             Json::optionalString(arguments, QStringLiteral("cursor")),
             Json::optionalInt(arguments, QStringLiteral("limit")) };
}

HistoryTools::SearchInput HistoryTools::SearchInput::fromJson(const QJsonObject& arguments)
{
    return { Json::requireString(arguments, QStringLiteral("query")),
             Json::optionalString(arguments, QStringLiteral("start")),
             Json::optionalString(arguments, QStringLiteral("end")),
             Json::optionalString(arguments, QStringLiteral("app")),
             Json::optionalString(arguments, QStringLiteral("cursor")),
             Json::optionalInt(arguments, QStringLiteral("limit")) };
}

HistoryTools::GetInput HistoryTools::GetInput::fromJson(const QJsonObject& arguments)
{
    return { Json::requireStringArray(arguments, QStringLiteral("ids")) };
}

HistoryTools::UpdateContextInput HistoryTools::UpdateContextInput::fromJson(const QJsonObject& arguments)
{
    const std::optional<AgentDocumentKind> kind
        = AgentDocumentKind::fromRawValue(Json::requireString(arguments, QStringLiteral("kind")));
    if (!kind)
        throw JsonDecodeError(QStringLiteral("kind"));
    return { *kind, Json::requireString(arguments, QStringLiteral("content")),
             Json::requireInt(arguments, QStringLiteral("expectedRevision")) };
}

qint64 HistoryTools::pageSize(const std::optional<qint64>& limit)
{
    return limit ? std::clamp<qint64>(*limit, 1, maximumPageSize) : defaultPageSize;
}

const QJsonObject& HistoryTools::listSchema()
{
    static const QJsonObject schema = CloudAIEngine::objectSchema(
        { { QStringLiteral("start"), CloudAIEngine::nullableString() },
          { QStringLiteral("end"), CloudAIEngine::nullableString() },
          { QStringLiteral("cursor"), cursorSchema() },
          { QStringLiteral("limit"), limitSchema() } },
        QStringList {});
    return schema;
}

const QJsonObject& HistoryTools::searchSchema()
{
    static const QJsonObject schema = CloudAIEngine::objectSchema(
        { { QStringLiteral("query"), CloudAIEngine::stringSchema() },
          { QStringLiteral("start"), CloudAIEngine::nullableString() },
          { QStringLiteral("end"), CloudAIEngine::nullableString() },
          { QStringLiteral("app"), CloudAIEngine::nullableString() },
          { QStringLiteral("cursor"), cursorSchema() },
          { QStringLiteral("limit"), limitSchema() } },
        QStringList { QStringLiteral("query") });
    return schema;
}

const QJsonObject& HistoryTools::getSchema()
{
    static const QJsonObject schema = CloudAIEngine::objectSchema(
        { { QStringLiteral("ids"), CloudAIEngine::sourcesSchema() } }, QStringList { QStringLiteral("ids") });
    return schema;
}

QJsonObject HistoryTools::readContextSchema() { return CloudAIEngine::objectSchema({}, QStringList {}); }

QJsonObject HistoryTools::updateContextSchema()
{
    QJsonArray kinds;
    for (const AgentDocumentKind kind : AgentDocumentKind::allCases())
        kinds.append(kind.rawValue());
    return CloudAIEngine::objectSchema(
        { { QStringLiteral("kind"), QJsonObject { { QStringLiteral("type"), QStringLiteral("string") },
                                                  { QStringLiteral("enum"), kinds } } },
          { QStringLiteral("content"), QJsonObject { { QStringLiteral("type"), QStringLiteral("string") },
                                                     { QStringLiteral("maxLength"), maximumContextContentLength } } },
          { QStringLiteral("expectedRevision"), QJsonObject { { QStringLiteral("type"), QStringLiteral("integer") },
                                                              { QStringLiteral("minimum"), 0 } } } });
}

QJsonValue CloudAIEngine::query(EvidenceLedger& ledger, const RequestCancellation& flag,
                                const std::function<QJsonValue()>& operation) const
{
    const Instant start = now();
    const std::optional<QUuid> id = DiagnosticContext::operationID();
    m_diagnostics->record(DiagnosticOperation::aiToolQuery, DiagnosticOutcome::started, id);
    try {
        checkCancelled(flag);
        ledger.beginCall();
        QJsonValue result = operation();
        checkCancelled(flag);
        m_diagnostics->record(DiagnosticOperation::aiToolQuery, DiagnosticOutcome::succeeded, id,
                              elapsedMS(start, now()));
        return result;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        const bool cancelled = flag.isCancelled();
        const DiagnosticFailure failure = diagnosticFailure(error, cancelled, 0);
        m_diagnostics->record(DiagnosticOperation::aiToolQuery,
                              failure.kind == DiagnosticFailure::Kind::cancelled ? DiagnosticOutcome::cancelled
                                                                                  : DiagnosticOutcome::failed,
                              id, elapsedMS(start, now()), std::nullopt, std::nullopt, failure);
        // A cursor the store refuses (made for another query, range or history) is the model's
        // argument to correct, like any other out-of-bounds argument, not a failure of the answer.
        const bool refusedCursor = [&] {
            try {
                std::rethrow_exception(error);
            } catch (const ActivityStoreError& storeError) {
                return storeError.errorCase() == ActivityStoreError::Case::invalidCursor;
            } catch (...) {
                return false;
            }
        }();
        if (refusedCursor)
            throw QueryInputError();
        try {
            std::rethrow_exception(safeError(error, cancelled));
        } catch (const AIError& mapped) {
            if (mapped.errorCase() == AIError::Case::invalidConfiguration
                || mapped.errorCase() == AIError::Case::invalidResponse)
                throw QueryInputError();
            ledger.recordFailure(mapped);
            throw;
        }
    }
}

std::map<QString, ModelTool> CloudAIEngine::makeTools(AIHistoryQuerying& history, EvidenceLedger& ledger,
                                                      const RequestCancellation& flag,
                                                      const AIProgress& progress) const
{
    const auto report = [progress](const QString& text) {
        if (progress)
            progress(text);
    };
    const auto page = [this, &ledger](const AIHistoryPage& found) {
        AIHistoryPage shown;
        shown.records.reserve(found.records.size());
        for (const AIHistoryRecord& record : found.records)
            shown.records.append(sanitized(record));
        if (longer(found.nextCursor, HistoryTools::maximumCursorLength))
            refuse();
        shown.nextCursor = found.nextCursor;
        ledger.accept(shown.records);
        return QJsonValue(shown.toJson());
    };

    std::map<QString, ModelTool> tools;
    using Tools = HistoryTools;

    tools.emplace(Tools::listName,
                  ModelTool::make<Tools::ListInput>(
                      Tools::listName, PromptCatalog::Cloud::listActivity, Tools::listSchema(),
                      &Tools::ListInput::fromJson, [=, this, &history, &ledger, &flag](const Tools::ListInput& input) {
                          return query(ledger, flag, [&] {
                              report(L10n::tr("Reading the activity timeline…"));
                              if (longer(input.start, Tools::maximumDateLength)
                                  || longer(input.end, Tools::maximumDateLength)
                                  || longer(input.cursor, Tools::maximumCursorLength))
                                  refuse();
                              return page(history.list(input.start, input.end, input.cursor,
                                                       Tools::pageSize(input.limit), flag.task()));
                          });
                      }));

    tools.emplace(Tools::searchName,
                  ModelTool::make<Tools::SearchInput>(
                      Tools::searchName, PromptCatalog::Cloud::searchActivity, Tools::searchSchema(),
                      &Tools::SearchInput::fromJson,
                      [=, this, &history, &ledger, &flag](const Tools::SearchInput& input) {
                          return query(ledger, flag, [&] {
                              if (Graphemes::isBlank(input.query)
                                  || Graphemes::exceeds(input.query, Tools::maximumQueryLength))
                                  refuse();
                              report(L10n::tr("Searching matching activity…"));
                              if (longer(input.start, Tools::maximumDateLength)
                                  || longer(input.end, Tools::maximumDateLength)
                                  || longer(input.app, Tools::maximumApplicationLength)
                                  || longer(input.cursor, Tools::maximumCursorLength))
                                  refuse();
                              return page(history.search(input.query, input.start, input.end, input.app,
                                                         input.cursor, Tools::pageSize(input.limit), flag.task()));
                          });
                      }));

    tools.emplace(Tools::getName,
                  ModelTool::make<Tools::GetInput>(
                      Tools::getName, PromptCatalog::Cloud::getActivity, Tools::getSchema(),
                      &Tools::GetInput::fromJson, [=, this, &history, &ledger, &flag](const Tools::GetInput& input) {
                          return query(ledger, flag, [&] {
                              if (input.ids.isEmpty() || input.ids.size() > Tools::maximumIDCount)
                                  refuse();
                              for (const QString& id : input.ids)
                                  if (id.isEmpty() || Graphemes::exceeds(id, Tools::maximumIDLength))
                                      refuse();
                              report(L10n::tr("Reading activity details…"));
                              QList<AIHistoryRecord> shown;
                              for (const AIHistoryRecord& record : history.get(input.ids, flag.task()))
                                  shown.append(sanitized(record));
                              ledger.accept(shown);
                              return QJsonValue(RecordList::toJson(shown));
                          });
                      }));

    auto* const documents = dynamic_cast<AgentContextManaging*>(&history);
    if (!documents)
        return tools;

    const auto masked = [this](const ContextToolResult& result) {
        return Redaction::masked(result, m_masking, unmaskedKeys());
    };

    tools.emplace(Tools::readContextName,
                  ModelTool::make<Tools::ReadContextInput>(
                      Tools::readContextName, PromptCatalog::Cloud::readAgentContext, Tools::readContextSchema(),
                      &Tools::ReadContextInput::fromJson,
                      [=, &ledger, &flag](const Tools::ReadContextInput&) {
                          checkCancelled(flag);
                          ledger.beginCall();
                          const ContextToolResult result = masked(
                              { QStringLiteral("read"), documents->readAgentDocuments(flag.task()), std::nullopt });
                          ledger.acceptContext(result);
                          return QJsonValue(result.toJson());
                      }));

    tools.emplace(Tools::updateContextName,
                  ModelTool::make<Tools::UpdateContextInput>(
                      Tools::updateContextName, PromptCatalog::Cloud::updateAgentContext,
                      Tools::updateContextSchema(), &Tools::UpdateContextInput::fromJson,
                      [=, &ledger, &flag](const Tools::UpdateContextInput& input) {
                          checkCancelled(flag);
                          ledger.beginCall();
                          ContextToolResult result;
                          try {
                              // The model saw placeholders; what it copies back is stored with the real values.
                              const AgentDocument stored = documents->updateAgentDocument(
                                  input.kind, Redaction::restore(input.content), input.expectedRevision,
                                  flag.task());
                              result = masked({ QStringLiteral("update"), { stored }, std::nullopt });
                          } catch (...) {
                              const std::exception_ptr error = std::current_exception();
                              if (flag.isCancelled() || holds<CancellationError>(error))
                                  throw CancellationError();
                              QString text = PromptCatalog::Cloud::agentContextSaveFailed;
                              try {
                                  std::rethrow_exception(error);
                              } catch (const AgentDocumentError& refused) {
                                  text = refused.errorCase() == AgentDocumentError::Case::conflict
                                      ? PromptCatalog::Cloud::agentContextConflict
                                      : PromptCatalog::Cloud::agentContextInvalid;
                              } catch (...) {
                              }
                              result = { QStringLiteral("update"), {}, text };
                          }
                          ledger.acceptContext(result);
                          return QJsonValue(result.toJson());
                      }));
    return tools;
}

std::optional<QString> CloudAIEngine::toolErrorText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const QueryInputError& refused) {
        return refused.errorDescription();
    } catch (const AIError& failure) {
        return failure.errorDescription();
    } catch (const ModelToolCallError&) {
        return ChatModel::defaultToolErrorText(error);
    } catch (...) {
        // A store or masking failure: its own message may name files or content, so the model reads
        // only the fixed text.
        return AIError(AIError::Case::requestFailed).errorDescription();
    }
}

} // namespace zorvik
