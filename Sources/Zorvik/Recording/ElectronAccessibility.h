#pragma once

#include "Platform/ElectronAccessibilityPlatform.h"
#include "Platform/RunningApplication.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

/// Asks Electron and Chromium programs to build their accessibility trees
/// before their windows are read, and takes the request back when recording
/// stops. Linux has no switch per process: the one lever is the session-wide
/// screen-reader hint on the accessibility bus, which Chromium reads when it
/// decides whether to expose its tree. The hint is raised only when nobody
/// else raised it (a screen reader that runs manages it itself) and lowered
/// again only when this recorder raised it; a copy killed before it lowered it
/// has it lowered at the next start. Main thread only.
class ElectronAccessibility {
public:
    /// What the switch needs of the desktop.
    using Platform = ElectronAccessibilityPlatform;

    explicit ElectronAccessibility(std::shared_ptr<Platform> platform = nullptr);

    /// True when it has just asked `application` to build its tree (the caller
    /// then waits before reading it); false when it was asked before, a screen
    /// reader runs, or the program is not built on Chromium.
    bool enableIfNeeded(const RunningApplication& application);
    /// Takes every request back: lowers the hint when this switch raised it.
    /// Forgets the processes in every case.
    void restoreAll();
    /// Whether the program of `pid` is an Electron or Chromium program
    /// (cached by program path).
    bool isElectron(qint64 pid);

    const QSet<qint64>& asked() const { return m_asked; }

private:
    bool screenReaderRunning() const;

    std::shared_ptr<Platform> m_platform;
    QSet<qint64> m_asked;
    QHash<QString, bool> m_electronPrograms;
    /// The hint was false and this switch set it true.
    bool m_raisedHint = false;
};

} // namespace zorvik
