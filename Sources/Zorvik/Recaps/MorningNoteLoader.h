#pragma once

#include "AIConfiguration.h"
#include "ActivityStore.h"
#include "CancellationToken.h"
#include "DayCalendar.h"
#include "MorningNoteInput.h"
#include "SavedMorningNote.h"

#include <QList>

namespace zorvik {

/// The previous day as the morning note needs it.
struct PreparedMorningNote {
    MorningNoteInput input;
    qint64 revision = 0;
    /// The saved notes of that revision from the last seven days.
    QList<SavedMorningNote> saved;
};

/// The store and file work of the morning note; blocking calls that the
/// service runs one at a time on its own serial queue.
struct MorningNoteLoader {
    MorningNoteLoader() = delete;
    static constexpr qint64 pageSize = 1000;
    /// Equal slices of the day, one sampled event each.
    static constexpr qint64 buckets = 64;
    static constexpr qsizetype maximumMoments = 24;
    static constexpr qint64 maximumRecordBytes = 100000;
    static constexpr qint64 contentLimit = 500;

    /// Samples the day containing `day`: the latest moments first, then the
    /// earliest event of every slice, within the byte budget (a record that
    /// does not fit is skipped, a later smaller one may still join). Throws
    /// ActivityStoreError::invalidDate, AIError::historyChanged,
    /// CancellationError and the store's and result file's errors.
    static PreparedMorningNote prepare(ActivityStore& store, Instant day, const AIConfiguration& configuration,
                                       Instant now, const DayCalendar& calendar,
                                       const CancellationToken& cancellation = CancellationToken::none());
    /// Whether the history is still at `revision` and holds every one of `ids`.
    static bool unchanged(ActivityStore& store, qint64 revision, const QStringList& ids);
    /// Keeps the note only while its history revision and sources are
    /// unchanged; undoes the write otherwise.
    static void save(const SavedMorningNote& note, ActivityStore& store,
                     const CancellationToken& cancellation = CancellationToken::none());
};

} // namespace zorvik
