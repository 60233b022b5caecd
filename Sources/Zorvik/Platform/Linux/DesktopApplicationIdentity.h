#pragma once

#include "Platform/ApplicationIdentity.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

namespace zorvik {

/// Application identity from freedesktop.org desktop entries: the desktop-file
/// id from the process's launch environment (GIO_LAUNCHED_DESKTOP_FILE, the
/// Flatpak id) or from the window class (StartupWMClass, else a desktop file of
/// the class's name), else the lower-cased window class; the display name from
/// the entry's Name in the interface language.
class DesktopApplicationIdentity final : public ApplicationIdentity {
public:
    /// `applicationDirectories`: where desktop files are looked for (default:
    /// the "applications" folders of XDG_DATA_HOME and XDG_DATA_DIRS);
    /// `processRoot`: where process environments are read (default "/proc");
    /// `locale`: the Name[...] keys tried first (default: the interface language).
    explicit DesktopApplicationIdentity(std::optional<QStringList> applicationDirectories = std::nullopt,
                                        QString processRoot = QStringLiteral("/proc"),
                                        std::optional<QStringList> localeKeys = std::nullopt);

    RunningApplication identify(const WindowInfo& window) const override;
    /// The application of `window` whose process is known to run from the
    /// desktop entry `desktopID`; without one, the window class decides.
    RunningApplication identify(const WindowInfo& window, const std::optional<QString>& desktopID) const;

    /// What a process's environment (the NUL-separated bytes of
    /// /proc/<pid>/environ) says about where it was started from.
    struct LaunchEnvironment {
        /// GIO_LAUNCHED_DESKTOP_FILE's id, only when GIO_LAUNCHED_DESKTOP_FILE_PID
        /// names this process (children inherit both).
        std::optional<QString> launchedID;
        /// FLATPAK_ID.
        std::optional<QString> flatpakID;
    };
    static LaunchEnvironment parseEnvironment(const QByteArray& environment, qint64 pid);
    /// Reads and parses the environment of `pid` under the process root.
    LaunchEnvironment launchEnvironment(qint64 pid) const;
    const QString& processRoot() const { return m_processRoot; }
    /// Whether a desktop entry of id `desktopID` is installed.
    bool hasEntry(const QString& desktopID) const;

    /// Forgets the desktop files read so far (after software was installed).
    void reload();

private:
    struct Entry {
        QString id;
        std::optional<QString> name;
    };

    void loadIfNeeded() const;
    std::optional<Entry> entryForID(const QString& id) const;
    std::optional<Entry> entryForClass(const QString& className, const QString& classInstance) const;
    std::optional<QString> localizedName(const QHash<QString, QString>& keys) const;

    QStringList m_directories;
    QString m_processRoot;
    QStringList m_localeKeys;
    mutable std::mutex m_mutex;
    mutable bool m_loaded = false;
    mutable QHash<QString, Entry> m_byID;
    // Lower-cased StartupWMClass and desktop-file base names.
    mutable QHash<QString, QString> m_byWMClass;
    mutable QHash<QString, QString> m_byBaseName;
};

} // namespace zorvik
