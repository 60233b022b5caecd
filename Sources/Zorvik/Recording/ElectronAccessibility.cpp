#include "Recording/ElectronAccessibility.h"

#include <QFileInfo>

namespace zorvik {

namespace {

/// Files a Chromium runtime keeps next to its program: Electron's archive of
/// the application, or Chromium's resource packs.
const char* const kChromiumMarkers[] = {
    "resources/app.asar",
    "resources/electron.asar",
    "resources/app",
    "chrome_100_percent.pak",
    "resources.pak",
};

} // namespace

ElectronAccessibility::ElectronAccessibility(std::shared_ptr<Platform> platform)
    : m_platform(platform ? std::move(platform) : Platform::desktop())
{
    // A copy that was killed before it stopped left the hint up: it is lowered
    // now, unless a screen reader has come to need it meanwhile.
    if (m_platform->hintLeftRaised()) {
        if (m_platform->screenReaderEnabled() == true && !m_platform->screenReaderRunning())
            m_platform->setScreenReaderEnabled(false);
        m_platform->rememberHintRaised(false);
    }
}

bool ElectronAccessibility::screenReaderRunning() const
{
    // The hint is up and this switch did not raise it: someone else manages it.
    return !m_raisedHint && m_platform->screenReaderEnabled().value_or(false);
}

bool ElectronAccessibility::enableIfNeeded(const RunningApplication& application)
{
    const qint64 pid = application.processID;
    if (m_asked.contains(pid))
        return false;
    if (screenReaderRunning())
        return false;
    if (!isElectron(pid))
        return false;
    m_asked.insert(pid);
    if (!m_raisedHint && m_platform->screenReaderEnabled() == false) {
        // Remembered first: a copy killed right after raising it still lowers it at its next start.
        m_platform->rememberHintRaised(true);
        m_platform->setScreenReaderEnabled(true);
        m_raisedHint = true;
    }
    return true;
}

void ElectronAccessibility::restoreAll()
{
    if (m_raisedHint) {
        // The hint is the session's, not a process's: lowered once, whether or
        // not the programs asked still run, and only while it is still up.
        if (m_platform->screenReaderEnabled() == true)
            m_platform->setScreenReaderEnabled(false);
        m_platform->rememberHintRaised(false);
        m_raisedHint = false;
    }
    m_asked.clear();
}

bool ElectronAccessibility::isElectron(qint64 pid)
{
    const std::optional<QString> program = m_platform->executable(pid);
    if (!program || program->isEmpty())
        return false;
    const auto cached = m_electronPrograms.constFind(*program);
    if (cached != m_electronPrograms.constEnd())
        return cached.value();
    const QString folder = QFileInfo(*program).path();
    bool found = false;
    for (const char* marker : kChromiumMarkers)
        found = found || m_platform->exists(folder + QLatin1Char('/') + QLatin1String(marker));
    m_electronPrograms.insert(*program, found);
    return found;
}

} // namespace zorvik
