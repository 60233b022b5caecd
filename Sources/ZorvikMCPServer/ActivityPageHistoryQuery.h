#pragma once

#include "AIHistoryQuerying.h"
#include "HistoryQueryRequest.h"

#include <mutex>

namespace zorvik {

/// A stand-in for the AI layer's history query service, for the MCP tools
/// only: the same budgeted window (fixed range, pinned revision, 24 calls,
/// 90,000 bytes of records, bounded arguments, masking) read straight from
/// ActivityStore::activityPage. The server uses it until that service exists.
class ActivityPageHistoryQuery final : public AIHistoryQuerying {
public:
    static constexpr qint64 byteBudget = 90000;
    static constexpr int callLimit = 24;
    static constexpr qint64 contentLimit = 1000;
    static constexpr qint64 getContentLimit = 3000;

    /// Throws AIError::invalidConfiguration for a non-finite or empty range,
    /// a non-finite notBefore, or a range longer than maximumRange.
    explicit ActivityPageHistoryQuery(const HistoryQueryRequest& request);

    /// The factory the server uses by default.
    static std::unique_ptr<AIHistoryQuerying> make(const HistoryQueryRequest& request);

    QString scopeDescription() override;
    AIHistoryPage list(const std::optional<QString>& start, const std::optional<QString>& end,
                       const std::optional<QString>& cursor, qint64 limit,
                       const CancellationToken& cancellation) override;
    AIHistoryPage search(const QString& query, const std::optional<QString>& start,
                         const std::optional<QString>& end, const std::optional<QString>& app,
                         const std::optional<QString>& cursor, qint64 limit,
                         const CancellationToken& cancellation) override;
    QList<AIHistoryRecord> get(const QStringList& ids, const CancellationToken& cancellation) override;
    QSet<QString> seenEventIDs() override;

private:
    void beginTool(const CancellationToken& cancellation);
    void registerRecords(const QList<AIHistoryRecord>& records, const CancellationToken& cancellation);
    AIHistoryPage page(const std::optional<QString>& query, const std::optional<QString>& start,
                       const std::optional<QString>& end, const std::optional<QString>& app,
                       const std::optional<QString>& cursor, qint64 limit, const CancellationToken& cancellation);
    static Instant parseDate(const QString& text);

    std::mutex m_lock;
    HistoryQueryRequest m_request;
    bool m_includeAppshots;
    QSet<QString> m_seen;
    qint64 m_remainingBytes = byteBudget;
    int m_calls = 0;
};

} // namespace zorvik
