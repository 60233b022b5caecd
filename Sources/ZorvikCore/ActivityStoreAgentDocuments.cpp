// The assistant's agent documents: reading them and updating one under an optimistic revision.
#include "ActivityStore.h"

#include "AgentDocumentError.h"

#include <sqlite3.h>

#include <limits>

namespace zorvik {

QList<AgentDocument> ActivityStore::agentDocuments()
{
    return withDatabase([](sqlite3* database) {
        SqliteStatement statement = prepare("SELECT kind, content, revision, updated_at FROM agent_documents "
                                            "ORDER BY kind",
                                            database, "read agent documents");
        QList<AgentDocument> documents;
        for (;;) {
            const int step = statement.step();
            if (step == SQLITE_DONE)
                return documents;
            if (step != SQLITE_ROW)
                throw ActivityStoreError::invalidPayload();
            if (statement.columnType(0) != SQLITE_TEXT || statement.columnType(1) == SQLITE_NULL)
                throw ActivityStoreError::invalidPayload();
            const std::optional<AgentDocumentKind> kind = AgentDocumentKind::fromRawValue(statement.columnText(0));
            if (!kind)
                throw ActivityStoreError::invalidPayload();
            AgentDocument document { .kind = *kind,
                                     .content = statement.columnText(1),
                                     .revision = statement.columnInt64(2),
                                     .updatedAt = {} };
            if (statement.columnType(3) != SQLITE_NULL)
                document.updatedAt = statement.columnDouble(3);
            documents.append(document);
        }
    });
}

AgentDocument ActivityStore::updateAgentDocument(AgentDocumentKind kind, const QString& content,
                                                 qint64 expectedRevision)
{
    requireWritable();
    if (content.contains(QChar(u'\0')) || expectedRevision < 0
        || expectedRevision == std::numeric_limits<qint64>::max()
        || qint64(content.toUtf8().size()) > AgentDocument::maximumBytes)
        throw AgentDocumentError::invalidContent();

    return withDatabase([&](sqlite3* database) {
        SqliteStatement statement = prepare("UPDATE agent_documents SET content = ?, revision = revision + 1, "
                                            "updated_at = ? WHERE kind = ? AND revision = ?",
                                            database, "update agent document");
        const Instant now = m_clock->now();
        bind(content, 1, statement, database);
        bindDouble(now, 2, statement, database, "bind update time");
        bind(kind.rawValue(), 3, statement, database);
        bindInt64(expectedRevision, 4, statement, database, "bind document revision");
        const int step = statement.step();
        if (step != SQLITE_DONE)
            throw databaseError("update agent document", step);
        if (sqlite3_changes64(database) != 1)
            throw AgentDocumentError::conflict();
        return AgentDocument { .kind = kind, .content = content, .revision = expectedRevision + 1, .updatedAt = now };
    });
}

} // namespace zorvik
