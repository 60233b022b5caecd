#pragma once

// A small recorded history for the MCP tests: events spread over one UTC day
// and capture spans with a pause, written through the real store.

#include "ActivityStore.h"
#include "EventID.h"
#include "Json.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace zorvik::test {

/// 2026-03-02T00:00:00Z.
constexpr Instant seededDay = 1772409600.0;

inline QString seededDatabase(const QString& storageRoot)
{
    return storageRoot + QStringLiteral("/activity.sqlite");
}

/// Writes `count` events at even steps over the seeded day (newest last),
/// every seventh titled with an e-mail address and every fifth carrying
/// window text; recording paused from 11:00 to 13:00. Returns the ids.
inline QList<QString> seedHistory(const QString& storageRoot, int count)
{
    ActivityStore store(QUrl::fromLocalFile(seededDatabase(storageRoot)), ActivityStore::AccessMode::readWrite);
    QList<QString> ids;
    const double step = 86400.0 / (count + 1);
    for (int index = 0; index < count; ++index) {
        ActivityEvent event;
        event.id = EventID::make();
        event.occurredAt = seededDay + step * (index + 1);
        event.kind = ActivityKind::windowChanged;
        event.context.applicationID = index % 2 ? QStringLiteral("org.gnome.TextEditor") : QStringLiteral("org.mozilla.firefox");
        event.context.applicationName = index % 2 ? QStringLiteral("Text Editor") : QStringLiteral("Firefox");
        event.context.windowTitle = index % 7 == 0 ? QStringLiteral("Mail to bob.sender@fastmail.fm report %1").arg(index)
                                                   : QStringLiteral("Quarterly report draft %1").arg(index);
        if (index % 5 == 0) {
            event.kind = ActivityKind::contentChanged;
            event.content = ContentSnapshot(QStringLiteral("window text number %1").arg(index), 3, false,
                                            ContentLimits::automatic);
        }
        store.append(event);
        ids.append(event.id);
    }
    store.beginCaptureSpan(seededDay);
    store.extendCaptureSpan(seededDay + 11 * 3600);
    store.endCaptureSpan(seededDay + 11 * 3600, CaptureGapReason::paused);
    return ids;
}

/// Every id of [from, to), newest first, read page by page straight from the store.
inline QList<QString> scanHistory(const QString& storageRoot, Instant from, Instant to)
{
    ActivityStore store(QUrl::fromLocalFile(seededDatabase(storageRoot)), ActivityStore::AccessMode::readOnly);
    QList<QString> ids;
    std::optional<QString> cursor;
    do {
        const ActivityPage page = store.activityPage(from, to, cursor, ActivityStore::maximumLimit);
        for (const ActivityEvent& event : page.events())
            ids.append(event.id);
        cursor = page.nextCursor();
    } while (cursor);
    return ids;
}

} // namespace zorvik::test
