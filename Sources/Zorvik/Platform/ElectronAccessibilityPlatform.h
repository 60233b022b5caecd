#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace zorvik {

/// What the Electron accessibility switch needs of the desktop: the program a
/// process runs, and the session's screen-reader hint.
class ElectronAccessibilityPlatform {
public:
    virtual ~ElectronAccessibilityPlatform() = default;
    /// The program file a process runs, or nothing when it has ended or cannot be read.
    virtual std::optional<QString> executable(qint64 pid) const = 0;
    /// Whether a file or folder exists at `path`.
    virtual bool exists(const QString& path) const = 0;
    /// The session's screen-reader hint; nothing when the accessibility bus does not answer.
    virtual std::optional<bool> screenReaderEnabled() const = 0;
    virtual void setScreenReaderEnabled(bool enabled) = 0;

    /// /proc and the accessibility bus's org.a11y.Status.
    static std::shared_ptr<ElectronAccessibilityPlatform> desktop();
};

} // namespace zorvik
