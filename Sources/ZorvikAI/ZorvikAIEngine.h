#pragma once

#include "AIHistoryQuerying.h"
#include "CancellationToken.h"
#include "DailyReview.h"
#include "HistoryAnswer.h"
#include "MorningNote.h"
#include "MorningNoteInput.h"
#include "ReviewInput.h"
#include "TimelineNarrative.h"
#include "TimelineNarrativeInput.h"
#include "TodoToolSession.h"

#include <QString>

#include <functional>

namespace zorvik {

/// A short, localized one-line status text shown while a request runs. The
/// engine may call it from any thread and waits for it to return.
using AIProgress = std::function<void(const QString& status)>;

/// What the app's AI facade drives for every model task. Every operation
/// blocks until it is done, so callers run it off the main thread; it throws
/// AIError for the failures users see and CancellationError once
/// `cancellation` is cancelled. Engines keep no state between calls.
class ZorvikAIEngine {
public:
    virtual ~ZorvikAIEngine() = default;

    /// Lets the model read and edit the to-do list through `session`; the
    /// effect is the session's edited list. By default throws
    /// AIError::backendUnavailable at once.
    virtual void reconcileTodos(const ReviewInput& input, TodoToolSession& session,
                                const CancellationToken& cancellation);
    /// By default throws AIError::backendUnavailable at once.
    virtual MorningNote morningNote(const MorningNoteInput& input, const CancellationToken& cancellation);
    /// By default throws AIError::backendUnavailable at once.
    virtual TimelineNarrative summarizeTimeline(const TimelineNarrativeInput& input,
                                                const CancellationToken& cancellation);
    /// The review of one day.
    virtual DailyReview review(const ReviewInput& input, const AIProgress& progress,
                               const CancellationToken& cancellation) = 0;
    /// The answer to `question`, drawn from `history`; `timeZone` is the
    /// identifier of the user's time zone.
    virtual HistoryAnswer answer(const QString& question, AIHistoryQuerying& history, const QString& timeZone,
                                 const AIProgress& progress, const CancellationToken& cancellation) = 0;
};

} // namespace zorvik
