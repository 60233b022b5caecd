#pragma once

#include <QRect>
#include <QString>

#include <optional>

namespace zorvik {

/// One top-level window as the window system describes it.
struct WindowInfo {
    enum class Type { normal, dialog, utility, dock, desktop, splash, menu, notification, unknown };

    /// The window system's id of the window (never 0).
    quint32 id = 0;
    /// The owning process, when the window names it.
    std::optional<qint64> processID;
    /// The two halves of the window class: instance (e.g. "navigator") and class (e.g. "firefox").
    QString classInstance;
    QString className;
    /// The window's title, when it has one that can be decoded.
    std::optional<QString> title;
    Type type = Type::normal;
    /// Frame in root-window coordinates (origin top left), empty when unknown.
    QRect geometry;

    friend bool operator==(const WindowInfo&, const WindowInfo&) = default;
};

} // namespace zorvik
