#pragma once

#include "AppEnvironment.h"

#include <QJsonObject>
#include <QString>

namespace zorvik {

/// The installation summary at the head of a diagnostics export: build
/// flavour, version tokens, OS version numbers and five switches.
struct DiagnosticSummary {
    /// Normalises: the versions pass through `versionToken`, negative OS numbers become 0.
    DiagnosticSummary(AppEnvironment::Flavor environment, const QString& appVersion, const QString& appBuild,
                      qint64 osMajor, qint64 osMinor, qint64 osPatch, bool recordingEnabled, bool recordingPaused,
                      bool accessibilityAllowed, bool cloudAIEnabled, bool includeAppContent);

    AppEnvironment::Flavor environment;
    QString appVersion;
    QString appBuild;
    qint64 osMajor;
    qint64 osMinor;
    qint64 osPatch;
    bool recordingEnabled;
    bool recordingPaused;
    bool accessibilityAllowed;
    bool cloudAIEnabled;
    bool includeAppContent;

    bool operator==(const DiagnosticSummary& other) const = default;

    /// 1 to 32 UTF-8 bytes of digits and full stops without an empty part;
    /// anything else becomes "unknown".
    static QString versionToken(const QString& text);

    QJsonObject toJson() const;
    /// Requires every key; an unknown environment throws JsonDecodeError("Invalid environment").
    static DiagnosticSummary fromJson(const QJsonObject& object);
};

} // namespace zorvik
