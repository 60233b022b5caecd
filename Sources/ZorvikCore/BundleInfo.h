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

    /// The running program's information. Thread-safe.
    static BundleInfo main();
    static void setMain(const BundleInfo& info);
};

} // namespace zorvik
