#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace zorvik {

/// What the running program says about itself: the stand-in for a main
/// bundle. The app's main() sets its identifier and build values; a program
/// that sets nothing (the MCP server on its own) has no identifier.
class BundleInfo {
public:
    std::optional<QString> identifier;
    /// Build values such as "ZorvikBuildFlavor" and "ZorvikProductName".
    QVariantMap values;

    /// The keys of the program's version ("0.1.0") and build number.
    static constexpr const char* versionKey = "ZorvikVersion";
    static constexpr const char* buildKey = "ZorvikBuild";
    /// The values under those keys; empty when the build set none.
    QString version() const { return values.value(QLatin1String(versionKey)).toString(); }
    QString build() const { return values.value(QLatin1String(buildKey)).toString(); }

    /// The running program's information. Thread-safe.
    static BundleInfo main();
    static void setMain(const BundleInfo& info);
};

} // namespace zorvik
