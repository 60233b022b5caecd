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
    /// Whether a copy of this program raised the hint in this session and
    /// ended without lowering it (killed, or crashed).
    virtual bool hintLeftRaised() const = 0;
    /// Remembers for the session that this copy raised the hint, or forgets it.
    virtual void rememberHintRaised(bool raised) = 0;
    /// Whether a screen reader runs in this session (it needs the hint up).
    virtual bool screenReaderRunning() const = 0;

    /// /proc, the accessibility bus's org.a11y.Status and a mark in the
    /// session's runtime folder.
    static std::shared_ptr<ElectronAccessibilityPlatform> desktop();
};

} // namespace zorvik
