#include "EvidenceLedger.h"

#include "Graphemes.h"
#include "RecordList.h"

#include <QJsonDocument>

namespace zorvik {

void EvidenceLedger::beginCall()
{
    std::lock_guard guard(m_mutex);
    if (m_failure)
        throw *m_failure;
    if (m_calls >= maximumCalls)
        throw AIError(AIError::Case::contextLimit);
    ++m_calls;
}

void EvidenceLedger::recordFailure(const AIError& error)
{
    std::lock_guard guard(m_mutex);
    if (!m_failure)
        m_failure = error;
}

void EvidenceLedger::accept(const QList<AIHistoryRecord>& records)
{
    const qint64 size = encodedSize(records);
    std::lock_guard guard(m_mutex);
    if (records.size() > maximumRecordsPerResult || m_bytes + size > maximumBytes)
        throw AIError(AIError::Case::contextLimit);
    for (const AIHistoryRecord& record : records) {
        if (record.id.isEmpty() || Graphemes::exceeds(record.id, maximumIDLength))
            throw AIError(AIError::Case::contextLimit);
    }
    m_bytes += size;
    ++m_successfulQueries;
    for (const AIHistoryRecord& record : records) {
        if (!m_values.contains(record.id))
            m_order.append(record.id);
        m_values.insert(record.id, record);
    }
}

void EvidenceLedger::acceptContext(const ContextToolResult& result)
{
    const qint64 size = encodedSize(result);
    std::lock_guard guard(m_mutex);
    if (m_bytes + size > maximumBytes) {
        // The only place a held failure is replaced.
        m_failure = AIError(AIError::Case::contextLimit);
        throw AIError(AIError::Case::contextLimit);
    }
    m_bytes += size;
    m_contextOperations.append(result);
}

std::optional<AIError> EvidenceLedger::failure() const
{
    std::lock_guard guard(m_mutex);
    return m_failure;
}

QList<ContextToolResult> EvidenceLedger::contextOperations() const
{
    std::lock_guard guard(m_mutex);
    return m_contextOperations;
}

qint64 EvidenceLedger::successfulQueries() const
{
    std::lock_guard guard(m_mutex);
    return m_successfulQueries;
}

qint64 EvidenceLedger::calls() const
{
    std::lock_guard guard(m_mutex);
    return m_calls;
}

qint64 EvidenceLedger::bytes() const
{
    std::lock_guard guard(m_mutex);
    return m_bytes;
}

QList<AIHistoryRecord> EvidenceLedger::records() const
{
    std::lock_guard guard(m_mutex);
    QList<AIHistoryRecord> records;
    records.reserve(m_order.size());
    for (const QString& id : m_order)
        records.append(m_values.value(id));
    return records;
}

qint64 EvidenceLedger::encodedSize(const QList<AIHistoryRecord>& records)
{
    // QJsonDocument writes compact JSON with keys sorted.
    return QJsonDocument(RecordList::toJson(records)).toJson(QJsonDocument::Compact).size();
}

qint64 EvidenceLedger::encodedSize(const ContextToolResult& result)
{
    return QJsonDocument(result.toJson()).toJson(QJsonDocument::Compact).size();
}

} // namespace zorvik
