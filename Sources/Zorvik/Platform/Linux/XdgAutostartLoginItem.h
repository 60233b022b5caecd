#pragma once

#include "Platform/LoginItemService.h"

#include <QHash>
#include <QString>

#include <optional>

namespace zorvik {

/// The login item as an XDG autostart entry: the file
/// `$XDG_CONFIG_HOME/autostart/<desktop id>.desktop` (~/.config when the
/// variable is unset or relative) that starts the program at login.
/// Registered means the file exists and is neither hidden nor switched off
/// (`Hidden=true`, `X-GNOME-Autostart-enabled=false`); not found means it names
/// a program that no longer exists.
class XdgAutostartLoginItem : public LoginItemService {
public:
    XdgAutostartLoginItem(QString filePath, QString executablePath, QString displayName, QString iconName);

    /// The autostart file of `desktopID` in the user's configuration folder.
    static QString autostartPath(const QString& desktopID);
    /// The program to start: $APPIMAGE when the app runs from one (its mount
    /// point changes on every start), else the running executable.
    static QString launchExecutable();

    QString filePath() const { return m_filePath; }

    LoginItemStatus status() const override;
    /// The entry's program is the executable this item registers.
    bool startsThisProgram() const override;
    void registerItem() override;
    void unregisterItem() override;
    /// Desktops keep no common settings page of autostart entries: nothing opens.
    void openSystemSettings() override {}

    /// The Exec value that runs exactly `program`, quoted and escaped as desktop entries require.
    static QString execValue(const QString& program);
    /// The program of an Exec value (its first argument, unquoted), or none.
    static std::optional<QString> programOfExec(const QString& value);

private:
    /// The keys of the entry's [Desktop Entry] group; none without a readable file.
    std::optional<QHash<QString, QString>> readEntry() const;

    QString m_filePath;
    QString m_executablePath;
    QString m_displayName;
    QString m_iconName;
};

} // namespace zorvik
