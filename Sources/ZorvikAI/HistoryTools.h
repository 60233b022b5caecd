#pragma once

#include "AgentDocumentKind.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik {

/// The pieces of the tools a history answer offers the model: their names,
/// the argument records the client decodes a call into, the input schemas
/// and the bounds the tools check before the history service sees a call.
/// The tools themselves are made by `CloudAIEngine::makeTools`.
///
/// Decoding is strict and checks types only (absent and null are the same for
/// optional fields); the bounds are checked by the tools, so that a call out
/// of bounds still counts among the answer's calls and the model reads the
/// invalid-query text.
class HistoryTools {
public:
    HistoryTools() = delete;

    static constexpr const char* listName = "list_activity";
    static constexpr const char* searchName = "search_activity";
    static constexpr const char* getName = "get_activity";
    static constexpr const char* readContextName = "read_agent_context";
    static constexpr const char* updateContextName = "update_agent_context";

    static constexpr qint64 defaultPageSize = 12;
    static constexpr qint64 maximumPageSize = 20;
    static constexpr qsizetype maximumDateLength = 100;
    static constexpr qsizetype maximumCursorLength = 4096;
    static constexpr qsizetype maximumQueryLength = 300;
    static constexpr qsizetype maximumApplicationLength = 200;
    static constexpr qsizetype maximumIDCount = 10;
    static constexpr qsizetype maximumIDLength = 200;
    static constexpr qint64 maximumContextContentLength = 12000;

    struct ListInput {
        std::optional<QString> start;
        std::optional<QString> end;
        std::optional<QString> cursor;
        std::optional<qint64> limit;
        static ListInput fromJson(const QJsonObject& arguments);
    };

    struct SearchInput {
        QString query;
        std::optional<QString> start;
        std::optional<QString> end;
        std::optional<QString> app;
        std::optional<QString> cursor;
        std::optional<qint64> limit;
        static SearchInput fromJson(const QJsonObject& arguments);
    };

    struct GetInput {
        QStringList ids;
        static GetInput fromJson(const QJsonObject& arguments);
    };

    struct ReadContextInput {
        static ReadContextInput fromJson(const QJsonObject&) { return {}; }
    };

    struct UpdateContextInput {
        AgentDocumentKind kind = AgentDocumentKind::memory;
        QString content;
        qint64 expectedRevision = 0;
        static UpdateContextInput fromJson(const QJsonObject& arguments);
    };

    /// The page size of a list or search call: 12 when absent, else clamped into 1 to 20.
    static qint64 pageSize(const std::optional<qint64>& limit);

    /// Built once per process.
    static const QJsonObject& listSchema();
    static const QJsonObject& searchSchema();
    static const QJsonObject& getSchema();
    /// Built on every call.
    static QJsonObject readContextSchema();
    static QJsonObject updateContextSchema();
};

} // namespace zorvik
