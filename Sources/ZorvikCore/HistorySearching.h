#pragma once

#include "ActivityPage.h"
#include "AsyncResult.h"
#include "CancellationToken.h"

#include <QObject>
#include <QString>

#include <optional>

namespace zorvik {

/// Where the history-search state reads pages of search results from.
class HistorySearching {
public:
    virtual ~HistorySearching() = default;

    /// One page of the events over all history that match `query`, after the
    /// page that `cursor` follows. `completion` runs on `owner`'s thread,
    /// never before this call returns, and not at all once `owner` is gone.
    virtual void searchHistory(const QString& query, const std::optional<QString>& cursor, qint64 limit,
                               const CancellationToken& cancellation, QObject* owner,
                               AsyncCompletion<ActivityPage> completion) = 0;
};

} // namespace zorvik
