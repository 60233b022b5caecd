#pragma once

#include "CancellationToken.h"
#include "Clock.h"
#include "SavedAnswer.h"
#include "SavedMorningNote.h"
#include "SavedReview.h"
#include "SavedTimelineNarrative.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <mutex>

namespace zorvik {

/// The saved language-model results (reviews, answers, period narratives and
/// morning notes), all in one file, `results.json`, in the folder it is given.
///
/// Nothing is kept in memory: every operation takes one process-wide lock,
/// reads the whole file, changes the lists and, where it says so, writes the
/// whole file back through the atomic writer, all under that lock. Instances
/// are cheap and interchangeable; create one wherever it is needed.
///
/// Failures are thrown unchanged: FileError (reading, writing), JsonDecodeError
/// (a damaged file, which every operation but `clear()` refuses and none ever
/// replaces on its own), CancellationError (the two cancellable saves).
class AIResultStore final {
public:
    /// What `load()` hands back: the pruned reviews and every answer.
    struct Loaded {
        QList<SavedReview> reviews;
        QList<SavedAnswer> answers;
    };

    static constexpr qsizetype reviewLimit = 7;
    static constexpr qsizetype morningNoteLimit = 7;
    static constexpr qsizetype timelineLimit = 700;
    /// Entries generated earlier than `now` minus this many seconds are stale.
    static constexpr double retentionSeconds = 604800;

    /// Creates `directory` (and its parents) with mode 0700 when missing and
    /// binds the store to `results.json` inside it. The file is neither read
    /// nor created. Throws FileError.
    explicit AIResultStore(const QString& directory);

    /// The full path of `results.json`.
    QString path() const { return m_path; }

    /// Drops reviews, narratives and morning notes of another revision or
    /// older than seven days (writing only when something was dropped) and
    /// returns the surviving reviews and all answers, in stored order.
    Loaded load(qint64 revision, Instant now) const;
    /// Like load(), for the morning notes alone; the other lists are written back as read.
    QList<SavedMorningNote> loadMorningNotes(qint64 revision, Instant now) const;
    /// Like load(), for the narratives alone; the other lists are written back as read.
    QList<SavedTimelineNarrative> loadTimeline(qint64 revision, Instant now) const;

    /// Replaces the review of the same day, drops reviews of other revisions,
    /// keeps the newest seven (a stable sort: among equal times the saved one comes last).
    void save(const SavedReview& review) const;
    /// Appends the answer; no de-duplication, no limit.
    void save(const SavedAnswer& answer) const;
    /// As for reviews. Checks `cancellation` before reading and again before writing.
    void save(const SavedMorningNote& note, const CancellationToken& cancellation = CancellationToken::none()) const;
    /// One per summary ID and revision, newest 700 kept. Checks `cancellation` before reading.
    void save(const SavedTimelineNarrative& narrative,
              const CancellationToken& cancellation = CancellationToken::none()) const;

    /// Removes every answer with this id; writes only when one was removed.
    void removeAnswer(const QUuid& id) const;
    /// Removes the morning notes with exactly this day and time; always writes.
    void removeMorningNote(Instant day, Instant generatedAt) const;
    /// Removes the narratives with this summary ID and exactly this time; always writes.
    void removeTimeline(const QString& summaryID, Instant generatedAt) const;

    /// Empties reviews, narratives and morning notes, keeping the answers;
    /// writes nothing when those three are empty already.
    void clearActivityDerivedResults() const;
    /// Writes four empty lists without reading: also repairs a damaged file.
    void clear() const;

private:
    /// One stored record and, once known, its compact JSON text.
    template <typename T>
    struct Entry {
        T record;
        QByteArray json;
    };
    struct Contents {
        QList<Entry<SavedReview>> reviews;
        QList<Entry<SavedAnswer>> answers;
        QList<Entry<SavedTimelineNarrative>> timeline;
        QList<Entry<SavedMorningNote>> morningNotes;
    };
    struct Memo;

    static std::mutex& sharedLock();
    /// The memo of the last file this process wrote; guarded by the shared lock.
    static Memo& memo();
    /// Four empty lists when there is no file. Call with the lock held.
    Contents read() const;
    /// Call with the lock held.
    void write(Contents contents) const;

    QString m_path;
};

} // namespace zorvik
