#pragma once

#include "CancellationToken.h"
#include "Clock.h"
#include "PreparedReview.h"
#include "Redaction/RedactionOptions.h"

namespace zorvik {

class ActivityStore;
class DayCalendar;

/// Picks the records of one calendar day that a review or a to-do refresh
/// shows the model: at most 200, within a byte budget, saved moments first,
/// then an even spread over the day, then the day from its start.
class ReviewPreparation {
public:
    ReviewPreparation() = delete;

    static constexpr qint64 pageSize = 250;
    static constexpr qsizetype maximumEvents = 30000;
    static constexpr qint64 minimumBytes = 1000;
    static constexpr qint64 contentLimit = 1200;
    static constexpr qsizetype momentLimit = 80;
    static constexpr qsizetype spreadLimit = 160;
    static constexpr qsizetype recordLimit = 200;
    /// What the app's requests pass as `maximumBytes`.
    static constexpr qint64 standardBudget = 60000;

    /// Reads the day that holds `day` page by page (checking `cancellation`
    /// between pages), chooses the records and rebuilds them masked with
    /// `masking`. Blocks; reads only. Throws AIError (invalidConfiguration
    /// for no day or a budget under 1,000 bytes, contextLimit for over 30,000
    /// events or no record within the budget, noHistory for an empty day,
    /// historyChanged when events were deleted meanwhile), CancellationError,
    /// or the store's errors unchanged.
    static PreparedReview prepare(ActivityStore& store, Instant day, const DayCalendar& calendar,
                                  bool includeContent, qint64 maximumBytes, const RedactionOptions& masking,
                                  const CancellationToken& cancellation = CancellationToken::none());

    /// The indexes of the even spread over `count` records: min(count, 160)
    /// of them, the first and the last always among them.
    static QList<qsizetype> spreadIndexes(qsizetype count);
};

} // namespace zorvik
