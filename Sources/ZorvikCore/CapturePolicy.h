#pragma once

#include "ActivityEvent.h"

#include <QSet>
#include <QString>

#include <optional>

namespace zorvik {

/// What may be recorded at all, and the storable form of every event: cut to
/// fixed lengths, stripped of the fields that are never stored and scrubbed of
/// certain secrets. A value; every operation is pure.
struct CapturePolicy {
    CapturePolicy(QSet<QString> excludedApplicationIDs, bool includeBrowsers, bool captureWindowTitles,
                  bool captureAppContent, QSet<QString> contentExcludedApplicationIDs);

    /// Applications that are not recorded at all.
    QSet<QString> excludedApplicationIDs;
    /// Whether events of web browsers are recorded.
    bool includeBrowsers;
    /// Whether window titles and sources are stored.
    bool captureWindowTitles;
    /// Whether the text of windows is captured in the background.
    bool captureAppContent;
    /// Applications whose window text is never captured in the background.
    QSet<QString> contentExcludedApplicationIDs;

    /// Web browsers: their bundle identifiers and Linux desktop ids.
    static const QSet<QString>& browserApplicationIDs();
    /// Never recorded, captured or appshot, whatever the settings: this app,
    /// system authentication and password or keyring programs.
    static const QSet<QString>& protectedApplicationIDs();

    static constexpr qsizetype maximumApplicationNameLength = 200;
    static constexpr qsizetype maximumWindowTitleLength = 300;
    /// The same limit in UTF-16 units, for titles whose characters are huge
    /// (combining marks without end).
    static constexpr qsizetype maximumWindowTitleUnits = 4 * maximumWindowTitleLength;
    static constexpr qsizetype maximumNoteLength = 1000;

    bool allows(const QString& applicationID) const;
    bool allowsAppshot(const QString& applicationID) const;
    bool allowsContent(const QString& applicationID) const;

    /// The storable form of `event`, or nothing when it must not be stored.
    std::optional<ActivityEvent> sanitized(const ActivityEvent& event) const;

    friend bool operator==(const CapturePolicy&, const CapturePolicy&) = default;
};

} // namespace zorvik
