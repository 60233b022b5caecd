#include "AIResultStore.h"

#include "Files.h"
#include "Json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace zorvik {

/// Decoding and encoding the whole file costs far more than writing it, and
/// most calls read back exactly the bytes this process wrote last. The memo
/// keeps the decoded lists of that write (with each record's JSON text) and
/// is used only when the bytes just read are identical to it, so the file
/// stays the only state: any other content is decoded afresh.
struct AIResultStore::Memo {
    QString path;
    QByteArray bytes;
    Contents contents;
};

namespace {

const QString kFileName = QStringLiteral("results.json");

template <typename Entries>
Entries decodeEntries(const QJsonObject& object, const QString& key)
{
    Entries entries;
    const std::optional<QJsonArray> array = Json::optionalArray(object, key);
    if (!array)
        return entries;
    entries.reserve(array->size());
    for (qsizetype i = 0; i < array->size(); ++i) {
        using Record = decltype(entries.front().record);
        entries.append({ Record::fromJson(Json::asObject(array->at(i), QStringLiteral("%1.%2").arg(key).arg(i))), {} });
    }
    return entries;
}

template <typename Entries>
void appendEncoded(QByteArray& bytes, Entries& entries)
{
    bytes += '[';
    for (qsizetype i = 0; i < entries.size(); ++i) {
        auto& entry = entries[i];
        if (entry.json.isEmpty())
            entry.json = QJsonDocument(entry.record.toJson()).toJson(QJsonDocument::Compact);
        if (i > 0)
            bytes += ',';
        bytes += entry.json;
    }
    bytes += ']';
}

template <typename Entries>
qsizetype encodedSize(const Entries& entries)
{
    qsizetype size = 2;
    for (const auto& entry : entries)
        size += entry.json.size() + 1;
    return size;
}

template <typename Entries>
auto records(const Entries& entries)
{
    QList<std::remove_cvref_t<decltype(entries.front().record)>> list;
    list.reserve(entries.size());
    for (const auto& entry : entries)
        list.append(entry.record);
    return list;
}

/// Removes entries of another revision and entries generated before the
/// cutoff (an entry exactly at the cutoff stays). True when something went.
template <typename Entries>
bool prune(Entries& entries, qint64 revision, Instant now)
{
    const Instant cutoff = now - AIResultStore::retentionSeconds;
    const qsizetype removed = entries.removeIf([&](const auto& entry) {
        return entry.record.historyRevision != revision || entry.record.generatedAt < cutoff;
    });
    return removed > 0;
}

/// Appends `record` after dropping what `replaces` selects, then keeps the
/// newest `limit` by a stable sort, so `record` follows stored entries of the same time.
template <typename Entries, typename T, typename Replaces>
void insertNewestFirst(Entries& entries, const T& record, qsizetype limit, Replaces replaces)
{
    entries.removeIf([&](const auto& entry) { return replaces(entry.record); });
    entries.append({ record, {} });
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.record.generatedAt > b.record.generatedAt; });
    if (entries.size() > limit)
        entries.resize(limit);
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

AIResultStore::Memo& AIResultStore::memo()
{
    static Memo last;
    return last;
}

AIResultStore::Contents AIResultStore::read() const
{
    const std::optional<QByteArray> bytes = Files::readIfExists(m_path);
    if (!bytes)
        return {};
    const Memo& last = memo();
    if (last.path == m_path && last.bytes == *bytes)
        return last.contents;
    const QJsonObject object = Json::parseObject(*bytes);
    Contents contents;
    contents.reviews = decodeEntries<QList<Entry<SavedReview>>>(object, QStringLiteral("reviews"));
    contents.answers = decodeEntries<QList<Entry<SavedAnswer>>>(object, QStringLiteral("answers"));
    contents.timeline = decodeEntries<QList<Entry<SavedTimelineNarrative>>>(object, QStringLiteral("timeline"));
    contents.morningNotes = decodeEntries<QList<Entry<SavedMorningNote>>>(object, QStringLiteral("morningNotes"));
    return contents;
}

void AIResultStore::write(Contents contents) const
{
    // The top level keeps a fixed key order, which QJsonDocument would sort.
    QByteArray bytes;
    bytes.reserve(encodedSize(contents.reviews) + encodedSize(contents.answers) + encodedSize(contents.timeline)
                  + encodedSize(contents.morningNotes) + 64);
    bytes += "{\"reviews\":";
    appendEncoded(bytes, contents.reviews);
    bytes += ",\"answers\":";
    appendEncoded(bytes, contents.answers);
    bytes += ",\"timeline\":";
    appendEncoded(bytes, contents.timeline);
    bytes += ",\"morningNotes\":";
    appendEncoded(bytes, contents.morningNotes);
    bytes += '}';
    // The atomic writer creates the file with mode 0600 before writing a byte.
    Memo& last = memo();
    last = Memo();
    Files::writeAtomically(m_path, bytes);
    last = Memo { m_path, bytes, std::move(contents) };
}

AIResultStore::Loaded AIResultStore::load(qint64 revision, Instant now) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    const bool reviewsPruned = prune(contents.reviews, revision, now);
    const bool timelinePruned = prune(contents.timeline, revision, now);
    const bool notesPruned = prune(contents.morningNotes, revision, now);
    Loaded loaded { records(contents.reviews), records(contents.answers) };
    if (reviewsPruned || timelinePruned || notesPruned)
        write(std::move(contents));
    return loaded;
}

QList<SavedMorningNote> AIResultStore::loadMorningNotes(qint64 revision, Instant now) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    const bool pruned = prune(contents.morningNotes, revision, now);
    QList<SavedMorningNote> notes = records(contents.morningNotes);
    if (pruned)
        write(std::move(contents));
    return notes;
}

QList<SavedTimelineNarrative> AIResultStore::loadTimeline(qint64 revision, Instant now) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    const bool pruned = prune(contents.timeline, revision, now);
    QList<SavedTimelineNarrative> timeline = records(contents.timeline);
    if (pruned)
        write(std::move(contents));
    return timeline;
}

void AIResultStore::save(const SavedReview& review) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    insertNewestFirst(contents.reviews, review, reviewLimit, [&](const SavedReview& stored) {
        return stored.day == review.day || stored.historyRevision != review.historyRevision;
    });
    write(std::move(contents));
}

void AIResultStore::save(const SavedAnswer& answer) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    contents.answers.append({ answer, {} });
    write(std::move(contents));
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
    write(std::move(contents));
}

void AIResultStore::save(const SavedTimelineNarrative& narrative, const CancellationToken& cancellation) const
{
    cancellation.check();
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    insertNewestFirst(contents.timeline, narrative, timelineLimit, [&](const SavedTimelineNarrative& stored) {
        return stored.summaryID == narrative.summaryID || stored.historyRevision != narrative.historyRevision;
    });
    write(std::move(contents));
}

void AIResultStore::removeAnswer(const QUuid& id) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    if (contents.answers.removeIf([&](const Entry<SavedAnswer>& entry) { return entry.record.id == id; }) > 0)
        write(std::move(contents));
}

void AIResultStore::removeMorningNote(Instant day, Instant generatedAt) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    contents.morningNotes.removeIf([&](const Entry<SavedMorningNote>& entry) {
        return entry.record.day == day && entry.record.generatedAt == generatedAt;
    });
    write(std::move(contents));
}

void AIResultStore::removeTimeline(const QString& summaryID, Instant generatedAt) const
{
    const std::lock_guard guard(sharedLock());
    Contents contents = read();
    contents.timeline.removeIf([&](const Entry<SavedTimelineNarrative>& entry) {
        return entry.record.summaryID == summaryID && entry.record.generatedAt == generatedAt;
    });
    write(std::move(contents));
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
    write(std::move(contents));
}

void AIResultStore::clear() const
{
    const std::lock_guard guard(sharedLock());
    write(Contents());
}

} // namespace zorvik
