#include "AIResultStore.h"

#include "Files.h"
#include "Json.h"
#include "RecordList.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace zorvik {

namespace {

const QString kFileName = QStringLiteral("results.json");

/// Removes entries of another revision and entries generated before the
/// cutoff (an entry exactly at the cutoff stays). True when something went.
template <typename T>
bool prune(QList<T>& list, qint64 revision, Instant now)
{
    const Instant cutoff = now - AIResultStore::retentionSeconds;
    const qsizetype removed =
        list.removeIf([&](const T& entry) { return entry.historyRevision != revision || entry.generatedAt < cutoff; });
    return removed > 0;
}

/// Appends `entry` after dropping what `replaces` selects, then keeps the
/// newest `limit` by a stable sort, so `entry` follows stored entries of the same time.
template <typename T, typename Replaces>
void insertNewestFirst(QList<T>& list, const T& entry, qsizetype limit, Replaces replaces)
{
    list.removeIf(replaces);
    list.append(entry);
    std::stable_sort(list.begin(), list.end(),
                     [](const T& a, const T& b) { return a.generatedAt > b.generatedAt; });
    if (list.size() > limit)
        list.resize(limit);
}

template <typename T>
QByteArray compactArray(const QList<T>& list)
{
    return QJsonDocument(RecordList::toJson(list)).toJson(QJsonDocument::Compact);
}

} // namespace

AIResultStore::AIResultStore(const QString& directory)
{
    sharedLock();
    Files::ensureDirectory(directory);
    m_path = Files::childPath(directory, kFileName);
}

std::mutex& AIResultStore::sharedLock()
{
    static std::mutex lock;
    return lock;
}

AIResultStore::Contents AIResultStore::read() const
{
    const std::optional<QByteArray> bytes = Files::readIfExists(m_path);
    if (!bytes)
        return {};
    const QJsonObject object = Json::parseObject(*bytes);
    Contents contents;
    contents.reviews = RecordList::optional<SavedReview>(object, QStringLiteral("reviews")).value_or(QList<SavedReview>());
    contents.answers = RecordList::optional<SavedAnswer>(object, QStringLiteral("answers")).value_or(QList<SavedAnswer>());
    contents.timeline = RecordList::optional<SavedTimelineNarrative>(object, QStringLiteral("timeline"))
                            .value_or(QList<SavedTimelineNarrative>());
    contents.morningNotes = RecordList::optional<SavedMorningNote>(object, QStringLiteral("morningNotes"))
                                .value_or(QList<SavedMorningNote>());
    return contents;
}

void AIResultStore::write(const Contents& contents) const
{
    // The top level keeps a fixed key order, which QJsonDocument would sort.
    QByteArray bytes;
    bytes += "{\"reviews\":";
    bytes += compactArray(contents.reviews);
    bytes += ",\"answers\":";
    bytes += compactArray(contents.answers);
    bytes += ",\"timeline\":";
    bytes += compactArray(contents.timeline);
    bytes += ",\"morningNotes\":";
    bytes += compactArray(contents.morningNotes);
    bytes += '}';
    // The atomic writer creates the file with mode 0600 before writing a byte.
    Files::writeAtomically(m_path, bytes);
}

AIResultStore::Loaded AIResultStore::load(qint64 revision, Instant now) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    const bool reviewsPruned = prune(contents.reviews, revision, now);
    const bool timelinePruned = prune(contents.timeline, revision, now);
    const bool notesPruned = prune(contents.morningNotes, revision, now);
    if (reviewsPruned || timelinePruned || notesPruned)
        write(contents);
    return { contents.reviews, contents.answers };
}

QList<SavedMorningNote> AIResultStore::loadMorningNotes(qint64 revision, Instant now) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    if (prune(contents.morningNotes, revision, now))
        write(contents);
    return contents.morningNotes;
}

QList<SavedTimelineNarrative> AIResultStore::loadTimeline(qint64 revision, Instant now) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    if (prune(contents.timeline, revision, now))
        write(contents);
    return contents.timeline;
}

void AIResultStore::save(const SavedReview& review) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    insertNewestFirst(contents.reviews, review, reviewLimit, [&](const SavedReview& stored) {
        return stored.day == review.day || stored.historyRevision != review.historyRevision;
    });
    write(contents);
}

void AIResultStore::save(const SavedAnswer& answer) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    contents.answers.append(answer);
    write(contents);
}

void AIResultStore::save(const SavedMorningNote& note, const CancellationToken& cancellation) const
{
    cancellation.check();
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    insertNewestFirst(contents.morningNotes, note, morningNoteLimit, [&](const SavedMorningNote& stored) {
        return stored.day == note.day || stored.historyRevision != note.historyRevision;
    });
    cancellation.check();
    write(contents);
}

void AIResultStore::save(const SavedTimelineNarrative& narrative, const CancellationToken& cancellation) const
{
    cancellation.check();
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    insertNewestFirst(contents.timeline, narrative, timelineLimit, [&](const SavedTimelineNarrative& stored) {
        return stored.summaryID == narrative.summaryID || stored.historyRevision != narrative.historyRevision;
    });
    write(contents);
}

void AIResultStore::removeAnswer(const QUuid& id) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    if (contents.answers.removeIf([&](const SavedAnswer& answer) { return answer.id == id; }) > 0)
        write(contents);
}

void AIResultStore::removeMorningNote(Instant day, Instant generatedAt) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    contents.morningNotes.removeIf(
        [&](const SavedMorningNote& note) { return note.day == day && note.generatedAt == generatedAt; });
    write(contents);
}

void AIResultStore::removeTimeline(const QString& summaryID, Instant generatedAt) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    contents.timeline.removeIf([&](const SavedTimelineNarrative& narrative) {
        return narrative.summaryID == summaryID && narrative.generatedAt == generatedAt;
    });
    write(contents);
}

void AIResultStore::clearActivityDerivedResults() const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    if (contents.reviews.isEmpty() && contents.timeline.isEmpty() && contents.morningNotes.isEmpty())
        return;
    contents.reviews.clear();
    contents.timeline.clear();
    contents.morningNotes.clear();
    write(contents);
}

void AIResultStore::clear() const
{
    const std::lock_guard guard(sharedLock());
    write(Contents());
}

} // namespace zorvik
