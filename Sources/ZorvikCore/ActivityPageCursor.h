#pragma once

#include <QString>

#include <optional>

namespace zorvik {

/// The position after the last event of a history page, together with the
/// whole request that produced it and the history revision of the read, so a
/// cursor continues only the very same request over unchanged history.
///
/// Its text form is standard padded base64 (one line) of a compact JSON
/// object whose keys are spelled like the fields. Times are plain seconds
/// since 1970.
struct ActivityPageCursor {
    static constexpr qint64 currentVersion = 1;

    qint64 version = currentVersion;
    double from = 0;
    double to = 0;
    /// Occurrence time of the last event on the page this cursor follows.
    double timestamp = 0;
    /// Identifier of that event.
    QString eventID;
    /// The request's trimmed search text; absent without one.
    std::optional<QString> query;
    std::optional<QString> applicationID;
    bool includeContentInSearch = false;
    /// Absent reads as equal to includeContentInSearch; always written.
    std::optional<bool> includeAppshotsInSearch;
    qint64 revision = 0;

    /// includeAppshotsInSearch, or includeContentInSearch when absent.
    bool effectiveIncludeAppshots() const { return includeAppshotsInSearch.value_or(includeContentInSearch); }

    /// The cursor text. A record that cannot be written (a non-finite number)
    /// throws ActivityStoreError::invalidCursor.
    QString encoded() const;
    /// Reads a cursor text back. Anything but padded standard base64 of a JSON
    /// object of the required shape throws ActivityStoreError::invalidCursor.
    /// Nothing else is checked here.
    static ActivityPageCursor decode(const QString& text);

    friend bool operator==(const ActivityPageCursor&, const ActivityPageCursor&) = default;
};

} // namespace zorvik
