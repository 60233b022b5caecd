#include "AppEnvironment.h"

#include "BundleInfo.h"
#include "Graphemes.h"

#include <pwd.h>
#include <unistd.h>

namespace zorvik {

QString AppEnvironment::flavorString(Flavor flavor)
{
    return flavor == Flavor::development ? QStringLiteral("development") : QStringLiteral("production");
}

std::optional<AppEnvironment::Flavor> AppEnvironment::flavorFromString(const QString& text)
{
    if (text == QStringLiteral("development"))
        return Flavor::development;
    if (text == QStringLiteral("production"))
        return Flavor::production;
    return std::nullopt;
}

QString AppEnvironment::bundleID() const
{
    return m_flavor == Flavor::development ? QStringLiteral("app.zorvik.mac.dev") : QStringLiteral("app.zorvik.mac");
}

QString AppEnvironment::defaultsSuiteName() const { return bundleID(); }

QString AppEnvironment::displayName() const
{
    return m_flavor == Flavor::development ? QStringLiteral("Zorvik Dev") : QStringLiteral("Zorvik");
}

QString AppEnvironment::storageDirectoryName() const { return displayName(); }

QString AppEnvironment::keychainService() const
{
    return m_flavor == Flavor::development ? QStringLiteral("app.zorvik.ai-provider.dev")
                                           : QStringLiteral("app.zorvik.ai-provider");
}

AppEnvironment::Flavor AppEnvironment::resolve(const std::optional<QString>& bundleID,
                                               const std::optional<QString>& buildFlavor, Flavor fallback)
{
    if (bundleID) {
        if (*bundleID == QStringLiteral("app.zorvik.mac.dev"))
            return Flavor::development;
        if (*bundleID == QStringLiteral("app.zorvik.mac"))
            return Flavor::production;
    }
    if (buildFlavor) {
        if (const std::optional<Flavor> flavor = flavorFromString(*buildFlavor))
            return *flavor;
    }
    return fallback;
}

static std::optional<QString> stringValue(const BundleInfo& info, const QString& key)
{
    const QVariant value = info.values.value(key);
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

AppEnvironment AppEnvironment::current()
{
    const BundleInfo info = BundleInfo::main();
    return AppEnvironment(resolve(info.identifier, stringValue(info, QStringLiteral("ZorvikBuildFlavor")),
                                  Flavor::production));
}

QString AppEnvironment::resolveProductName(const std::optional<QString>& bundleValue)
{
    const QString name = Graphemes::trimmed(bundleValue.value_or(QString()));
    return name.isEmpty() ? QStringLiteral("Zorvik") : name;
}

QString AppEnvironment::productName()
{
    return resolveProductName(stringValue(BundleInfo::main(), QStringLiteral("ZorvikProductName")));
}

UserDefaults AppEnvironment::defaults() const
{
    // On this platform the app's own domain and the suite of the same name are
    // one file, so the program reading them does not matter.
    return UserDefaults(defaultsPath());
}

QString AppEnvironment::homeDirectory()
{
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return QString::fromLocal8Bit(home);
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return QString::fromLocal8Bit(entry->pw_dir);
    return QStringLiteral("/");
}

QString AppEnvironment::storageRoot() const
{
    return homeDirectory() + QStringLiteral("/.local/share/") + storageDirectoryName();
}

QString AppEnvironment::logDirectory() const
{
    return homeDirectory() + QStringLiteral("/.local/state/") + displayName();
}

QString AppEnvironment::defaultsPath() const
{
    return homeDirectory() + QStringLiteral("/.config/") + defaultsSuiteName() + QStringLiteral(".conf");
}

} // namespace zorvik
