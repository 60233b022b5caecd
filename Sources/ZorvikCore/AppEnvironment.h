#pragma once

#include "UserDefaults.h"

#include <QString>

#include <optional>

namespace zorvik {

/// The build flavour and every name derived from it, so that the development
/// and production builds share nothing.
class AppEnvironment {
public:
    enum class Flavor { development, production };

    static QString flavorString(Flavor flavor);
    /// Exact (case-sensitive) parse of a stored flavour string.
    static std::optional<Flavor> flavorFromString(const QString& text);

    explicit AppEnvironment(Flavor flavor) : m_flavor(flavor) {}
    Flavor flavor() const { return m_flavor; }

    static AppEnvironment development() { return AppEnvironment(Flavor::development); }
    static AppEnvironment production() { return AppEnvironment(Flavor::production); }

    QString bundleID() const;
    QString defaultsSuiteName() const;
    QString displayName() const;
    QString storageDirectoryName() const;
    QString keychainService() const;

    /// Bundle identifier first, then the build flavour value, then the fallback.
    static Flavor resolve(const std::optional<QString>& bundleID, const std::optional<QString>& buildFlavor,
                          Flavor fallback);

    /// The environment of the running process, evaluated afresh on every use.
    static AppEnvironment current();

    static QString productName();
    static QString resolveProductName(const std::optional<QString>& bundleValue);

    /// The user defaults of this flavour (the suite `defaultsSuiteName`).
    UserDefaults defaults() const;

    // Locations, derived from HOME alone (agent clients start the MCP server
    // with a bare environment, so no XDG variables are consulted).
    static QString homeDirectory();
    /// ~/.local/share/<storageDirectoryName>
    QString storageRoot() const;
    /// ~/.local/state/<displayName>
    QString logDirectory() const;
    /// ~/.config/<defaultsSuiteName>.conf
    QString defaultsPath() const;

    bool operator==(const AppEnvironment& other) const { return m_flavor == other.m_flavor; }
    bool operator!=(const AppEnvironment& other) const { return m_flavor != other.m_flavor; }

private:
    Flavor m_flavor;
};

} // namespace zorvik
