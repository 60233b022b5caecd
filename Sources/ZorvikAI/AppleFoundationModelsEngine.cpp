#include "AppleFoundationModelsEngine.h"

#include "AIError.h"

namespace zorvik {

DailyReview AppleFoundationModelsEngine::review(const ReviewInput&, const AIProgress&, const CancellationToken&)
{
    throw AIError(AIError::Case::backendUnavailable);
}

HistoryAnswer AppleFoundationModelsEngine::answer(const QString&, AIHistoryQuerying&, const QString&,
                                                  const AIProgress&, const CancellationToken&)
{
    throw AIError(AIError::Case::backendUnavailable);
}

} // namespace zorvik
