#pragma once

#include "AIHistoryPage.h"
#include "AIHistoryRecord.h"
#include "CancellationToken.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zorvik {

/// The read-only window on the recorded history that one answer run may use.
/// An object is made per run, over a fixed time range and a pinned history
/// revision; its budgets and its seen-ID set accumulate over the run.
/// Implementations serialise their own calls, so callers may call from any
/// thread. Records come back already cut and masked to the implementation's
/// settings.
///
/// `list`, `search` and `get` throw AIError: invalidConfiguration for
/// arguments the implementation cannot use (an unreadable date text, a
/// narrowed range outside the fixed one or not in order, a limit it does not
/// accept), historyChanged when the history revision is no longer the pinned
/// one, contextLimit once a call or size budget is used up; and
/// CancellationError once `cancellation` is cancelled.
class AIHistoryQuerying {
public:
    virtual ~AIHistoryQuerying() = default;

    /// For the model's instructions: the reachable time range, the current
    /// time and whether window text is included. Never throws.
    virtual QString scopeDescription() = 0;

    /// One page of records inside the fixed range, narrowed by the date-time
    /// texts `start` and `end` when given. `cursor` is the `nextCursor` of an
    /// earlier page of the same query (absent: the first page); `limit` the
    /// largest number of records wanted. `nextCursor` is absent on the last page.
    virtual AIHistoryPage list(const std::optional<QString>& start, const std::optional<QString>& end,
                               const std::optional<QString>& cursor, qint64 limit,
                               const CancellationToken& cancellation) = 0;

    /// As `list`, restricted to records matching the keyword `query`, and to
    /// one application when `app` is given.
    virtual AIHistoryPage search(const QString& query, const std::optional<QString>& start,
                                 const std::optional<QString>& end, const std::optional<QString>& app,
                                 const std::optional<QString>& cursor, qint64 limit,
                                 const CancellationToken& cancellation) = 0;

    /// The records with these event IDs, inside the range.
    virtual QList<AIHistoryRecord> get(const QStringList& ids, const CancellationToken& cancellation) = 0;

    /// The IDs of every record `list`, `search` and `get` have handed out so
    /// far through this object. Never throws.
    virtual QSet<QString> seenEventIDs() = 0;
};

} // namespace zorvik
