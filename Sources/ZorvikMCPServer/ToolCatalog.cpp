#include "MCPHistoryTools.h"

#include "Prompts/MCPPrompts.h"

#include <QJsonArray>
#include <QJsonObject>

namespace zorvik {

static QJsonObject tool(const QString& name, const QString& description, const QJsonObject& properties,
                        const QStringList& required)
{
    QJsonArray requiredNames;
    for (const QString& property : required)
        requiredNames.append(property);
    return QJsonObject {
        { QStringLiteral("name"), name },
        { QStringLiteral("description"), description },
        { QStringLiteral("inputSchema"),
          QJsonObject { { QStringLiteral("type"), QStringLiteral("object") },
                        { QStringLiteral("properties"), properties },
                        { QStringLiteral("required"), requiredNames },
                        { QStringLiteral("additionalProperties"), false } } },
        { QStringLiteral("annotations"),
          QJsonObject { { QStringLiteral("destructiveHint"), false },
                        { QStringLiteral("idempotentHint"), true },
                        { QStringLiteral("openWorldHint"), false },
                        { QStringLiteral("readOnlyHint"), true } } },
    };
}

static QJsonArray buildCatalog()
{
    const QJsonObject dateTime { { QStringLiteral("type"), QStringLiteral("string") },
                                 { QStringLiteral("format"), QStringLiteral("date-time") },
                                 { QStringLiteral("maxLength"), 64 } };
    QJsonObject start = dateTime;
    start.insert(QStringLiteral("description"), MCPPrompts::startBound);
    QJsonObject end = dateTime;
    end.insert(QStringLiteral("description"), MCPPrompts::endBound);

    QJsonObject range {
        { QStringLiteral("start"), start },
        { QStringLiteral("end"), end },
        { QStringLiteral("cursor"),
          QJsonObject { { QStringLiteral("type"), QStringLiteral("string") },
                        { QStringLiteral("maxLength"), 4096 },
                        { QStringLiteral("description"), MCPPrompts::cursor } } },
        { QStringLiteral("limit"),
          QJsonObject { { QStringLiteral("type"), QStringLiteral("integer") },
                        { QStringLiteral("minimum"), 1 },
                        { QStringLiteral("maximum"), 40 },
                        { QStringLiteral("default"), 20 } } },
    };
    QJsonObject search = range;
    search.insert(QStringLiteral("query"),
                  QJsonObject { { QStringLiteral("type"), QStringLiteral("string") },
                                { QStringLiteral("minLength"), 1 },
                                { QStringLiteral("maxLength"), 300 },
                                { QStringLiteral("description"), MCPPrompts::query } });
    search.insert(QStringLiteral("app"),
                  QJsonObject { { QStringLiteral("type"), QStringLiteral("string") },
                                { QStringLiteral("minLength"), 1 },
                                { QStringLiteral("maxLength"), 200 },
                                { QStringLiteral("description"), MCPPrompts::applicationID } });
    const QJsonObject ids {
        { QStringLiteral("ids"),
          QJsonObject { { QStringLiteral("type"), QStringLiteral("array") },
                        { QStringLiteral("minItems"), 1 },
                        { QStringLiteral("maxItems"), 12 },
                        { QStringLiteral("items"),
                          QJsonObject { { QStringLiteral("type"), QStringLiteral("string") },
                                        { QStringLiteral("minLength"), 1 },
                                        { QStringLiteral("maxLength"), 200 } } } } },
    };
    const QJsonObject appshot {
        { QStringLiteral("id"),
          QJsonObject { { QStringLiteral("type"), QStringLiteral("string") },
                        { QStringLiteral("minLength"), 1 },
                        { QStringLiteral("maxLength"), 200 },
                        { QStringLiteral("description"), MCPPrompts::appshotID } } },
    };

    return QJsonArray {
        tool(QStringLiteral("zorvik_status"), MCPPrompts::status, QJsonObject(), {}),
        tool(QStringLiteral("zorvik_list_activity"), MCPPrompts::listActivity, range,
             { QStringLiteral("start"), QStringLiteral("end") }),
        tool(QStringLiteral("zorvik_search_activity"), MCPPrompts::searchActivity, search,
             { QStringLiteral("query"), QStringLiteral("start"), QStringLiteral("end") }),
        tool(QStringLiteral("zorvik_get_activity"), MCPPrompts::getActivity, ids, { QStringLiteral("ids") }),
        tool(QStringLiteral("zorvik_get_appshot"), MCPPrompts::getAppshot, appshot, {}),
    };
}

const QJsonArray& MCPHistoryTools::tools()
{
    // Built once, under the language's thread-safe static initialisation.
    static const QJsonArray catalog = buildCatalog();
    return catalog;
}

} // namespace zorvik
