#pragma once

#include "ZorvikAIEngine.h"

namespace zorvik {

/// The reserved on-device engine: refuses every operation with
/// AIError::backendUnavailable at once, never reads its arguments and never
/// reports progress. Nothing creates it, since a configuration naming this
/// backend already fails validation with the same error.
class AppleFoundationModelsEngine final : public ZorvikAIEngine {
public:
    AppleFoundationModelsEngine() = default;

    DailyReview review(const ReviewInput& input, const AIProgress& progress,
                       const CancellationToken& cancellation) override;
    HistoryAnswer answer(const QString& question, AIHistoryQuerying& history, const QString& timeZone,
                         const AIProgress& progress, const CancellationToken& cancellation) override;
};

} // namespace zorvik
