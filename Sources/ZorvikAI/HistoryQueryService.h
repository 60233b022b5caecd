#pragma once

#include "AIHistoryQuerying.h"
#include "ActivityStore.h"
#include "AgentContextManaging.h"
#include "Clock.h"
#include "Redaction/RedactionOptions.h"

#include <QSet>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace zorvik {

/// The budgeted, read-only window on the activity store for one request: the
/// model's history tools and the MCP server's list and search go through one
/// object made for that request and then dropped.
///
/// It holds a fixed range [from, to) (and an optional further lower bound
/// `notBefore`), is pinned to the history revision read just before it was
/// made (any deletion during the request ends it with historyChanged), allows
/// 24 history operations and 90,000 bytes of returned records' JSON, bounds
/// every argument, masks every record and remembers the IDs it handed out.
/// Every operation runs alone under the object's mutex, so parallel tool calls
/// are served one after another and consume the budgets in that order.
class HistoryQueryService final : public AIHistoryQuerying, public AgentContextManaging {
public:
    /// The range limit callers pass: 8 days.
    static constexpr double defaultMaximumRange = 691200;

    static constexpr qint64 byteBudget = 90000;
    static constexpr qint64 maximumOperations = 24;
    static constexpr qint64 maximumPageSize = 40;
    static constexpr qsizetype maximumCursorLength = 4096;
    static constexpr qsizetype maximumQueryLength = 300;
    static constexpr qsizetype maximumApplicationLength = 200;
    static constexpr qsizetype maximumIDCount = 12;
    static constexpr qsizetype maximumIDLength = 200;
    /// Characters of captured text per record: pages, and `get`.
    static constexpr qint64 pageContentLimit = 1000;
    static constexpr qint64 detailContentLimit = 3000;

    /// Touches nothing in the store; the caller reads `historyRevision()` of the
    /// same store just before and passes it as `revision`. `includeAppshots`
    /// absent means `includeContent`; `maximumRange` absent means no limit.
    /// Throws AIError::invalidConfiguration for non-finite dates, `from` not
    /// before `to`, or a range longer than `maximumRange` seconds.
    HistoryQueryService(std::shared_ptr<ActivityStore> store, Instant from, Instant to, bool includeContent,
                        std::optional<bool> includeAppshots, qint64 revision, std::optional<Instant> notBefore,
                        std::optional<double> maximumRange, RedactionOptions masking,
                        std::shared_ptr<Clock> clock = Clock::system());

    HistoryQueryService(const HistoryQueryService&) = delete;
    HistoryQueryService& operator=(const HistoryQueryService&) = delete;

    // AIHistoryQuerying

    /// The scope sentence for the model: range, current time, content flag.
    /// Uses no budget and reads nothing.
    QString scopeDescription() override;
    /// One page, newest first, narrowed by `start`/`end` (internet date-times)
    /// inside the fixed range; `limit` 1 to 40; `cursor` at most 4,096
    /// characters. Bad arguments still cost one operation.
    AIHistoryPage list(const std::optional<QString>& start, const std::optional<QString>& end,
                       const std::optional<QString>& cursor, qint64 limit,
                       const CancellationToken& cancellation) override;
    /// As `list`, restricted to events holding every keyword of `query`
    /// (trimmed not blank, at most 300 characters untrimmed; refused before
    /// anything is counted) and, when `app` is given and not empty, to that
    /// exact application identifier (at most 200 characters).
    AIHistoryPage search(const QString& query, const std::optional<QString>& start,
                         const std::optional<QString>& end, const std::optional<QString>& app,
                         const std::optional<QString>& cursor, qint64 limit,
                         const CancellationToken& cancellation) override;
    /// The events of 1 to 12 IDs (duplicates counted, each at most 200
    /// characters), each once, in ascending ID order; IDs that name no event
    /// inside the range are left out silently.
    QList<AIHistoryRecord> get(const QStringList& ids, const CancellationToken& cancellation) override;
    /// Exactly the IDs of records that were handed out.
    QSet<QString> seenEventIDs() override;

    // AgentContextManaging: no operation and no bytes are used, no revision check.

    QList<AgentDocument> readAgentDocuments(const CancellationToken& cancellation) override;
    AgentDocument updateAgentDocument(AgentDocumentKind kind, const QString& content, qint64 expectedRevision,
                                      const CancellationToken& cancellation) override;

    /// Bytes of the budget left, and history operations begun so far.
    qint64 remainingBytes() const;
    qint64 calls() const;

    /// A date argument: an internet date-time ("2026-03-01T08:05:09Z",
    /// "2026-03-01T09:05:09+01:00") or the same with fractional seconds.
    /// Nothing looser: a space for "T", lower-case "t" or "z", a missing
    /// zone or seconds, basic format, "+0100", out-of-range fields and
    /// surrounding white space are refused with AIError::invalidConfiguration.
    static Instant parseDate(const QString& text);

private:
    /// The gate before every history operation (the caller holds the mutex).
    void beginTool(const CancellationToken& cancellation);
    /// Budget accounting of a result before it is returned.
    void registerRecords(const QList<AIHistoryRecord>& records, const CancellationToken& cancellation);
    /// The shared query step of list and search.
    AIHistoryPage page(const std::optional<QString>& query, const std::optional<QString>& start,
                       const std::optional<QString>& end, const std::optional<QString>& app,
                       const std::optional<QString>& cursor, qint64 limit, const CancellationToken& cancellation);
    AIHistoryRecord record(const ActivityEvent& event, qint64 contentLimit) const;
    bool inRange(Instant occurredAt) const;

    const std::shared_ptr<ActivityStore> m_store;
    const Instant m_from;
    const Instant m_to;
    const bool m_includeContent;
    const bool m_includeAppshots;
    const qint64 m_revision;
    const std::optional<Instant> m_notBefore;
    const RedactionOptions m_masking;
    const std::shared_ptr<Clock> m_clock;

    mutable std::mutex m_mutex;
    QSet<QString> m_seen;
    qint64 m_remainingBytes = byteBudget;
    qint64 m_calls = 0;
};

} // namespace zorvik
