#include "ZorvikAIEngine.h"

#include "AIError.h"

namespace zorvik {

void ZorvikAIEngine::reconcileTodos(const ReviewInput&, TodoToolSession&, const CancellationToken&)
{
    throw AIError(AIError::Case::backendUnavailable);
}

MorningNote ZorvikAIEngine::morningNote(const MorningNoteInput&, const CancellationToken&)
{
    throw AIError(AIError::Case::backendUnavailable);
}

TimelineNarrative ZorvikAIEngine::summarizeTimeline(const TimelineNarrativeInput&, const CancellationToken&)
{
    throw AIError(AIError::Case::backendUnavailable);
}

} // namespace zorvik
