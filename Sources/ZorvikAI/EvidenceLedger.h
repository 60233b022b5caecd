#pragma once

#include "AIError.h"
#include "AIHistoryRecord.h"
#include "ContextToolResult.h"

#include <QHash>
#include <QList>
#include <QString>

#include <mutex>
#include <optional>

namespace zorvik {

/// What the model was shown while it answered one question, and the only
/// source of the event IDs that answer may cite. The model's tools pass every
/// call through it (beginCall) and enter every result (accept, acceptContext);
/// the answer loop reads it between phases.
///
/// Per answer: at most 24 tool calls begun, 20 records in one history result
/// and 120,000 bytes of results in all (the compact, key-sorted JSON of each
/// result). Once a failure is held, every further call is refused with it.
/// Each operation runs alone under the ledger's mutex; a call's beginCall and
/// its accept are separate visits, so results count in the order they arrive.
class EvidenceLedger final {
public:
    static constexpr qint64 maximumCalls = 24;
    static constexpr qsizetype maximumRecordsPerResult = 20;
    static constexpr qint64 maximumBytes = 120000;
    static constexpr qsizetype maximumIDLength = 200;

    EvidenceLedger() = default;
    EvidenceLedger(const EvidenceLedger&) = delete;
    EvidenceLedger& operator=(const EvidenceLedger&) = delete;

    /// Before a tool's work: throws the held failure, or AIError::contextLimit
    /// once 24 calls were begun (recording nothing); else counts the call.
    void beginCall();
    /// Holds `error` unless a failure is held already (the first one stays).
    void recordFailure(const AIError& error);
    /// Enters a history result. Refuses with AIError::contextLimit, changing
    /// nothing, a result of more than 20 records, one that would take the
    /// bytes over 120,000, or one with an empty or over-long record ID. A
    /// record shown again replaces the stored copy and keeps its position.
    void accept(const QList<AIHistoryRecord>& records);
    /// Enters an agent-context result; over the byte budget it holds and
    /// throws AIError::contextLimit.
    void acceptContext(const ContextToolResult& result);

    std::optional<AIError> failure() const;
    QList<ContextToolResult> contextOperations() const;
    qint64 successfulQueries() const;
    qint64 calls() const;
    qint64 bytes() const;
    /// The latest copy of every record shown, in the order first shown.
    QList<AIHistoryRecord> records() const;

    /// The UTF-8 length of a result's compact JSON with sorted keys.
    static qint64 encodedSize(const QList<AIHistoryRecord>& records);
    static qint64 encodedSize(const ContextToolResult& result);

private:
    mutable std::mutex m_mutex;
    QList<ContextToolResult> m_contextOperations;
    qint64 m_calls = 0;
    qint64 m_successfulQueries = 0;
    qint64 m_bytes = 0;
    QHash<QString, AIHistoryRecord> m_values;
    QList<QString> m_order;
    std::optional<AIError> m_failure;
};

} // namespace zorvik
