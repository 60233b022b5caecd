// Writing events, content de-duplication and appshot image files.
#include "ActivityStore.h"

#include "Appshot.h"
#include "ContentText.h"
#include "FileError.h"
#include "Files.h"
#include "SearchText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "ContentBaseline.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cmath>

namespace zorvik {

namespace {

bool isValidDate(Instant instant) { return std::isfinite(instant); }

} // namespace

void ActivityStore::append(const ActivityEvent& event)
{
    requireWritable();
    if (!isValidDate(event.occurredAt) || (event.endedAt && !isValidDate(*event.endedAt)))
        throw ActivityStoreError::invalidDate();
    const QByteArray payload = event.encoded();
    if (payload.isEmpty() || qint64(payload.size()) > qint64(INT_MAX))
        throw ActivityStoreError::invalidPayload();
    const SearchText text(event);
    const QString kind = event.kind.rawValue();

    withDatabase([&](sqlite3* database) {
        inTransaction(database, [&] {
            SqliteStatement insert = prepare(
                "INSERT OR IGNORE INTO activity_events (id, occurred_at, kind, app_id, payload) VALUES (?, ?, ?, ?, ?)",
                database, "prepare append");
            bind(event.id, 1, insert, database);
            bindDouble(event.occurredAt, 2, insert, database, "bind timestamp");
            bind(kind, 3, insert, database);
            bind(event.context.applicationID, 4, insert, database);
            const int bound = sqlite3_bind_blob(insert.get(), 5, payload.constData(), int(payload.size()),
                                                SQLITE_TRANSIENT);
            if (bound != SQLITE_OK)
                throw databaseError("bind payload", bound);
            const int step = insert.step();
            if (step != SQLITE_DONE)
                throw databaseError("append", step);
            if (sqlite3_changes(database) == 0)
                return;

            SqliteStatement search = prepare(
                "INSERT OR REPLACE INTO activity_search (event_id, occurred_at, kind, app_id, metadata, captured) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                database, "prepare search text");
            const int reset = search.reset();
            if (reset != SQLITE_OK)
                throw databaseError("reset search text", reset);
            bind(search,
                 { Parameter::text(event.id), Parameter::real(event.occurredAt), Parameter::text(kind),
                   Parameter::text(event.context.applicationID), Parameter::text(text.metadata()),
                   Parameter::text(text.captured()) },
                 database);
            const int stored = search.step();
            if (stored != SQLITE_DONE)
                throw databaseError("store search text", stored);
        });
    });
}

void ActivityStore::appendAppshot(const ActivityEvent& event, const std::optional<QByteArray>& image)
{
    requireWritable();
    if (event.kind != ActivityKind::appshot || !event.appshot)
        throw ActivityStoreError::invalidPayload();
    if (event.appshot->hasImage() != image.has_value())
        throw ActivityStoreError::invalidPayload();

    std::optional<QString> written;
    if (image) {
        const std::optional<QUrl> location = appshotImageURL(event.id);
        if (!location)
            throw ActivityStoreError::invalidPayload();
        writePrivately(*image, location->toLocalFile());
        written = location->toLocalFile();
    }
    try {
        append(event);
    } catch (...) {
        if (written) {
            try {
                Files::removeIfExists(*written);
            } catch (const FileError&) {
            }
        }
        throw;
    }
}

void ActivityStore::writePrivately(const QByteArray& bytes, const QString& path) const
{
    try {
        Files::ensureDirectory(QFileInfo(path).path());
    } catch (const FileError& error) {
        throw ActivityStoreError::fileSystem(QStringLiteral("create appshot directory"), error.code());
    }
    try {
        // A temporary file (0600) in the same folder, flushed to disk and then
        // renamed over the target: a crash never leaves a torn image in place.
        Files::writeAtomically(path, bytes);
    } catch (const FileError& error) {
        const bool renaming = error.operation() == QLatin1String("replace file");
        throw ActivityStoreError::fileSystem(renaming ? QStringLiteral("save appshot image")
                                                      : QStringLiteral("write appshot image"),
                                             error.code());
    }
}

bool ActivityStore::appendContent(const ActivityEvent& event, Instant since)
{
    requireWritable();
    if (event.kind != ActivityKind::contentChanged || !event.content || !isValidDate(since))
        throw ActivityStoreError::invalidPayload();
    // append() checks the event's own dates; the lookup below needs a valid one first.
    if (!isValidDate(event.occurredAt))
        throw ActivityStoreError::invalidDate();

    const ContentBaseline incoming(event.content->text);
    const QList<QString> stored =
        withDatabase([&](sqlite3* database) { return storedContent(event, since, database); });
    if (!stored.isEmpty()) {
        QList<ContentBaseline> baselines;
        baselines.reserve(stored.size());
        for (const QString& text : stored) {
            baselines.append(ContentBaseline(text));
            if (baselines.last().digest() == incoming.digest())
                return false;
        }
        if (baselines.first().compare(incoming) != ContentChange::changed)
            return false;
    }
    append(event);
    return true;
}

QList<QString> ActivityStore::storedContent(const ActivityEvent& event, Instant since, sqlite3* database)
{
    SqliteStatement statement = prepare("SELECT payload FROM activity_events\n"
                                        "WHERE kind = 'content_changed' AND app_id = ? AND occurred_at >= ? "
                                        "AND occurred_at <= ?\n"
                                        "ORDER BY occurred_at DESC, rowid DESC LIMIT 64",
                                        database, "prepare stored content");
    bind(event.context.applicationID, 1, statement, database);
    bindDouble(since, 2, statement, database, "bind content day");
    bindDouble(event.occurredAt, 3, statement, database, "bind content time");

    const auto titleKey = [](const ActivityEvent& e) -> std::optional<QString> {
        if (!e.context.windowTitle)
            return std::nullopt;
        return ContentText::titleKey(*e.context.windowTitle);
    };
    const std::optional<QString> wanted = titleKey(event);

    QList<QString> texts;
    for (;;) {
        const int step = statement.step();
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            throw databaseError("read stored content", step);
        const ActivityEvent candidate = decodeEvent(statement, 0);
        if (titleKey(candidate) != wanted || !candidate.content)
            continue;
        texts.append(candidate.content->text);
        if (texts.size() == 8)
            break;
    }
    return texts;
}

MaskingSettingsStore ActivityStore::maskingSettings() const
{
    return MaskingSettingsStore::inDirectory(QFileInfo(m_url.toLocalFile()).path());
}

QUrl ActivityStore::appshotDirectory() const
{
    return QUrl::fromLocalFile(QFileInfo(m_url.toLocalFile()).path() + QStringLiteral("/Appshots"));
}

std::optional<QUrl> ActivityStore::appshotImageURL(const QString& id) const
{
    const std::optional<QString> name = Appshot::imageFileName(id);
    if (!name)
        return std::nullopt;
    return QUrl::fromLocalFile(appshotDirectory().toLocalFile() + QLatin1Char('/') + *name);
}

std::optional<QByteArray> ActivityStore::appshotImage(const QString& id) const
{
    const std::optional<QUrl> location = appshotImageURL(id);
    if (!location)
        return std::nullopt;
    try {
        return Files::readIfExists(location->toLocalFile(), maximumAppshotImageBytes);
    } catch (const FileError& error) {
        // No stored image is that large: such a file is no appshot image.
        if (error.code() == EFBIG)
            return std::nullopt;
        throw ActivityStoreError::fileSystem(QStringLiteral("read appshot image"), error.code());
    }
}

void ActivityStore::removeOrphanedAppshotImages()
{
    requireWritable();
    const QDir folder(appshotDirectory().toLocalFile());
    if (!folder.exists())
        return;
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.isEmpty())
        return;

    const QSet<QString> ids = withDatabase([](sqlite3* database) {
        SqliteStatement statement =
            prepare("SELECT id FROM activity_events WHERE kind = 'appshot'", database, "prepare appshot IDs");
        QSet<QString> result;
        for (;;) {
            const int step = statement.step();
            if (step == SQLITE_DONE)
                return result;
            if (step != SQLITE_ROW)
                throw databaseError("read appshot IDs", step);
            if (statement.columnType(0) != SQLITE_NULL)
                result.insert(statement.columnText(0));
        }
    });

    for (const QString& entry : entries) {
        const QFileInfo info(entry);
        if (info.suffix() == Appshot::imageExtension && ids.contains(info.completeBaseName()))
            continue;
        QFile::remove(folder.filePath(entry));
    }
}

void ActivityStore::removeImageIfRecordIsGone(const QString& id)
{
    const std::optional<QUrl> location = appshotImageURL(id);
    if (!location || !QFileInfo::exists(location->toLocalFile()))
        return;
    try {
        const bool stored =
            withDatabase([&](sqlite3* database) { return lookUpEvent(id, database).has_value(); });
        if (!stored)
            QFile::remove(location->toLocalFile());
    } catch (const ActivityStoreError&) {
        // A failed lookup keeps the file.
    }
}

} // namespace zorvik
