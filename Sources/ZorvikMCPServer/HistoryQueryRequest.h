#pragma once

#include "ActivityStore.h"
#include "AIHistoryQuerying.h"
#include "Clock.h"
#include "Redaction/RedactionOptions.h"

#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

/// What one list or search tool call asks of its history query service.
struct HistoryQueryRequest {
    std::shared_ptr<ActivityStore> store;
    Instant from = 0;
    Instant to = 0;
    bool includeContent = false;
    std::optional<bool> includeAppshots;
    qint64 revision = 0;
    std::optional<Instant> notBefore;
    std::optional<double> maximumRange;
    RedactionOptions masking = RedactionOptions::secrets;
};

/// Makes the query service of one call; may throw AIError::invalidConfiguration.
using HistoryQueryFactory = std::function<std::unique_ptr<AIHistoryQuerying>(const HistoryQueryRequest&)>;

} // namespace zorvik
