#pragma once

#include "AppLanguage.h"

#include <QString>
#include <QUrl>

namespace zorvik {

/// The prompt the user copies for an outside agent that reads the activity
/// database directly and read-only.
struct HistoryQueryPrompt {
    HistoryQueryPrompt() = delete;

    /// `databaseURL` must be a file URL (else ActivityStoreError::invalidLocation);
    /// dot segments are resolved, symbolic links are not. `timeZoneID` is an
    /// IANA/ICU zone identifier, written into the prompt unchanged.
    static QString make(const QUrl& databaseURL, const QString& timeZoneID, AppLanguage language);

    /// `path` as one JSON string value: quotes, backslashes and control
    /// characters escaped, slashes and all other characters as they are.
    static QString jsonQuoted(const QString& path);
};

} // namespace zorvik
