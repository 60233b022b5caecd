#pragma once

#include "Platform/ApplicationIdentity.h"
#include "Platform/Linux/DesktopApplicationIdentity.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <optional>

namespace zorvik {

/// Application identity where no window system names a window's program
/// (Wayland sessions): the desktop-file id from the process itself — the
/// systemd unit of its cgroup, which desktops name after the desktop file
/// they launched ("app-gnome-org.gnome.TextEditor-4321.scope"), then
/// GIO_LAUNCHED_DESKTOP_FILE, then the Flatpak id — else what the window's
/// class (the application's name on the accessibility bus) tells. X11
/// windows (XWayland), which name their class instance, keep the X11 rules.
class ProcessApplicationIdentity final : public ApplicationIdentity {
public:
    /// `entries`: the desktop entries and process root to read (default: the session's).
    explicit ProcessApplicationIdentity(std::shared_ptr<DesktopApplicationIdentity> entries = nullptr);

    RunningApplication identify(const WindowInfo& window) const override;

    /// The desktop-file id process `pid` runs from, when it says.
    std::optional<QString> desktopID(qint64 pid) const;

    /// The desktop-file ids an application unit in the contents of
    /// /proc/<pid>/cgroup may name, the likeliest first (the launcher's
    /// part dropped, systemd's \xNN escapes undone); empty when the process
    /// is in no application unit.
    static QStringList desktopIDsFromCgroup(const QByteArray& cgroup);
    /// The application id of a Flatpak sandbox's .flatpak-info file.
    static std::optional<QString> flatpakIDFromInfo(const QByteArray& info);

private:
    std::shared_ptr<DesktopApplicationIdentity> m_entries;
};

} // namespace zorvik
