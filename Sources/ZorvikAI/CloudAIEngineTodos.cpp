// To-do reconciliation: the model brings the to-do list up to date with one
// day of history through three tools acting on a TodoToolSession.

#include "CloudAIEngine.h"

#include "AIError.h"
#include "Json.h"
#include "ModelClient/ModelResult.h"
#include "ModelClient/ModelStopCondition.h"
#include "ModelClient/ModelTool.h"
#include "Prompts/PromptCatalog.h"
#include "Redaction/Redaction.h"

#include <QUuid>

namespace zorvik {

namespace {

struct TodoListInput {};

struct TodoCreateInput {
    QString text;
    QStringList sourceEventIDs;
    QString reason;

    static TodoCreateInput fromJson(const QJsonObject& object)
    {
        return { Json::requireString(object, QStringLiteral("text")),
                 Json::requireStringArray(object, QStringLiteral("sourceEventIDs")),
                 Json::requireString(object, QStringLiteral("reason")) };
    }
};

struct TodoUpdateInput {
    QUuid id;
    QString text;
    TodoStatus status = TodoStatus::pending;
    QStringList sourceEventIDs;
    QString reason;

    static TodoUpdateInput fromJson(const QJsonObject& object)
    {
        const QString idText = Json::requireString(object, QStringLiteral("id"));
        const QUuid id(idText);
        if (id.isNull())
            throw JsonDecodeError(QStringLiteral("id"));
        const std::optional<TodoStatus> status
            = TodoStatus::fromRawValue(Json::requireString(object, QStringLiteral("status")));
        if (!status)
            throw JsonDecodeError(QStringLiteral("status"));
        return { id, Json::requireString(object, QStringLiteral("text")), *status,
                 Json::requireStringArray(object, QStringLiteral("sourceEventIDs")),
                 Json::requireString(object, QStringLiteral("reason")) };
    }
};

const QJsonObject& stringProperty()
{
    static const QJsonObject schema { { QStringLiteral("type"), QStringLiteral("string") } };
    return schema;
}

std::map<QString, QJsonValue> createProperties()
{
    return { { QStringLiteral("text"), stringProperty() },
             { QStringLiteral("reason"), stringProperty() },
             { QStringLiteral("sourceEventIDs"),
               QJsonObject { { QStringLiteral("type"), QStringLiteral("array") },
                             { QStringLiteral("items"), stringProperty() } } } };
}

std::map<QString, QJsonValue> updateProperties()
{
    std::map<QString, QJsonValue> properties = createProperties();
    properties.emplace(QStringLiteral("id"), stringProperty());
    properties.emplace(QStringLiteral("status"),
                       QJsonObject { { QStringLiteral("type"), QStringLiteral("string") },
                                     { QStringLiteral("enum"), QJsonArray { QStringLiteral("pending"),
                                                                            QStringLiteral("uncertain"),
                                                                            QStringLiteral("completed") } } });
    return properties;
}

} // namespace

void CloudAIEngine::reconcileTodos(const ReviewInput& input, TodoToolSession& session,
                                   const CancellationToken& cancellation)
{
    if (input.records.isEmpty())
        throw AIError(AIError::Case::noHistory);
    QJsonArray recordArray;
    for (const AIHistoryRecord& record : input.records)
        recordArray.append(sanitized(record).toJson());
    const QString records = maskedOutgoing(encoded(recordArray));
    if (records.toUtf8().size() > maximumPayloadBytes)
        throw AIError(AIError::Case::contextLimit);

    const auto maskedItem = [this](const TodoItem& item) {
        return Redaction::maskedValue(item.toJson(), m_masking, unmaskedKeys());
    };
    const QList<ModelTool> tools {
        ModelTool::make<TodoListInput>(
            QStringLiteral("list_todos"),
            QStringLiteral("Read existing tasks and their stable IDs before making changes."),
            objectSchema({}),
            [](const QJsonObject&) { return TodoListInput {}; },
            [&session, &cancellation, maskedItem](const TodoListInput&) -> QJsonValue {
                cancellation.check();
                QJsonArray items;
                for (const TodoItem& item : session.list())
                    items.append(maskedItem(item));
                return items;
            }),
        ModelTool::make<TodoCreateInput>(
            QStringLiteral("create_todo"),
            QStringLiteral("Create a specific unfinished task with evidence. Check existing tasks first; avoid "
                           "duplicates."),
            objectSchema(createProperties()), &TodoCreateInput::fromJson,
            [&session, &cancellation, maskedItem](const TodoCreateInput& call) -> QJsonValue {
                cancellation.check();
                return maskedItem(session.create(Redaction::restore(call.text), call.sourceEventIDs,
                                                 Redaction::restore(call.reason)));
            }),
        ModelTool::make<TodoUpdateInput>(
            QStringLiteral("update_todo"),
            QStringLiteral("Update an existing task by ID. Completion requires explicit recorded outcome evidence."),
            objectSchema(updateProperties()), &TodoUpdateInput::fromJson,
            [&session, &cancellation, maskedItem](const TodoUpdateInput& call) -> QJsonValue {
                cancellation.check();
                return maskedItem(session.update(call.id, Redaction::restore(call.text), call.status,
                                                 call.sourceEventIDs, Redaction::restore(call.reason)));
            }),
    };

    RequestCancellation flag(cancellation);
    cancellation.check();
    const ModelResult result = modelRequest(
        [&] {
            ModelRequest request;
            request.system = PromptCatalog::Cloud::grounding(input.timeZoneIdentifier, now())
                + PromptCatalog::Cloud::todos(input.outputLanguage);
            request.messages = { ModelMessage::user(records) };
            request.tools = tools;
            request.prepareStep = [&cancellation](int stepNumber, const QList<ModelStep>&) {
                cancellation.check();
                return std::optional<ModelToolChoice>(stepNumber == 0 ? ModelToolChoice::required
                                                                      : ModelToolChoice::automatic);
            };
            request.stopWhen = stepCountIs(todoStepLimit);
            request.settings = settings(flag, todoOutputTokens);
            return m_model.generateText(request);
        },
        flag);
    cancellation.check();
    if (result.finishReason != ModelFinishReason::stop)
        throw AIError(AIError::Case::invalidResponse);
    try {
        session.result();
    } catch (const AIError&) {
        throw AIError(AIError::Case::invalidResponse);
    }
}

} // namespace zorvik
