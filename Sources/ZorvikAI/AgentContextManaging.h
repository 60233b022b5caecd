#pragma once

#include "AgentDocument.h"
#include "AgentDocumentKind.h"
#include "CancellationToken.h"

#include <QList>
#include <QString>

namespace zorvik {

/// The assistant's persistent documents (soul, user, memory) as the model's
/// agent-context tools read and replace them. Implementations serialise their
/// own calls. Reading and writing cost nothing of a history budget and are not
/// tied to the history revision.
class AgentContextManaging {
public:
    virtual ~AgentContextManaging() = default;

    /// Every stored document, ordered by kind. Throws CancellationError once
    /// `cancellation` is cancelled, and the store's errors unchanged.
    virtual QList<AgentDocument> readAgentDocuments(const CancellationToken& cancellation) = 0;

    /// Replaces the whole document of `kind` when it still holds
    /// `expectedRevision`; returns the stored document. Throws
    /// CancellationError, AgentDocumentError (invalidContent, conflict) and
    /// ActivityStoreError (readOnly, database) unchanged.
    virtual AgentDocument updateAgentDocument(AgentDocumentKind kind, const QString& content,
                                              qint64 expectedRevision, const CancellationToken& cancellation) = 0;
};

} // namespace zorvik
