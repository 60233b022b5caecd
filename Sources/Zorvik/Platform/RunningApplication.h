#pragma once

#include <QString>

#include <optional>

namespace zorvik {

/// The application behind a window, with the identity the recorder stores.
struct RunningApplication {
    qint64 processID = 0;
    /// The stable application id (desktop-file id, else the lower-cased window
    /// class); absent when none can be told.
    std::optional<QString> applicationID;
    /// The display name from the application's desktop entry, in the interface language.
    std::optional<QString> localizedName;
    /// The window class, the last resort for a display name.
    QString className;
    /// The front window this application was seen through, and its title.
    quint32 windowID = 0;
    std::optional<QString> windowTitle;
    /// True for this process.
    bool isCurrentProcess = false;

    friend bool operator==(const RunningApplication&, const RunningApplication&) = default;
};

} // namespace zorvik
