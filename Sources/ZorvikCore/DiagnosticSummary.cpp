#include "DiagnosticSummary.h"

#include "Json.h"

#include <algorithm>

namespace zorvik {

DiagnosticSummary::DiagnosticSummary(AppEnvironment::Flavor environment, const QString& appVersion,
                                     const QString& appBuild, qint64 osMajor, qint64 osMinor, qint64 osPatch,
                                     bool recordingEnabled, bool recordingPaused, bool accessibilityAllowed,
                                     bool cloudAIEnabled, bool includeAppContent)
    : environment(environment)
    , appVersion(versionToken(appVersion))
    , appBuild(versionToken(appBuild))
    , osMajor(std::max<qint64>(osMajor, 0))
    , osMinor(std::max<qint64>(osMinor, 0))
    , osPatch(std::max<qint64>(osPatch, 0))
    , recordingEnabled(recordingEnabled)
    , recordingPaused(recordingPaused)
    , accessibilityAllowed(accessibilityAllowed)
    , cloudAIEnabled(cloudAIEnabled)
    , includeAppContent(includeAppContent)
{
}

QString DiagnosticSummary::versionToken(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const QString unknown = QStringLiteral("unknown");
    if (bytes.isEmpty() || bytes.size() > 32)
        return unknown;
    bool partEmpty = true;
    for (const char c : bytes) {
        if (c == '.') {
            if (partEmpty)
                return unknown;
            partEmpty = true;
        } else if (c >= '0' && c <= '9') {
            partEmpty = false;
        } else {
            return unknown;
        }
    }
    return partEmpty ? unknown : text;
}

QJsonObject DiagnosticSummary::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("environment"), AppEnvironment::flavorString(environment));
    object.insert(QStringLiteral("appVersion"), appVersion);
    object.insert(QStringLiteral("appBuild"), appBuild);
    object.insert(QStringLiteral("osMajor"), osMajor);
    object.insert(QStringLiteral("osMinor"), osMinor);
    object.insert(QStringLiteral("osPatch"), osPatch);
    object.insert(QStringLiteral("recordingEnabled"), recordingEnabled);
    object.insert(QStringLiteral("recordingPaused"), recordingPaused);
    object.insert(QStringLiteral("accessibilityAllowed"), accessibilityAllowed);
    object.insert(QStringLiteral("cloudAIEnabled"), cloudAIEnabled);
    object.insert(QStringLiteral("includeAppContent"), includeAppContent);
    return object;
}

DiagnosticSummary DiagnosticSummary::fromJson(const QJsonObject& object)
{
    const std::optional<AppEnvironment::Flavor> environment
        = AppEnvironment::flavorFromString(Json::requireString(object, QStringLiteral("environment")));
    if (!environment)
        throw JsonDecodeError(QStringLiteral("Invalid environment"));
    return DiagnosticSummary(*environment, Json::requireString(object, QStringLiteral("appVersion")),
                             Json::requireString(object, QStringLiteral("appBuild")),
                             Json::requireInt(object, QStringLiteral("osMajor")),
                             Json::requireInt(object, QStringLiteral("osMinor")),
                             Json::requireInt(object, QStringLiteral("osPatch")),
                             Json::requireBool(object, QStringLiteral("recordingEnabled")),
                             Json::requireBool(object, QStringLiteral("recordingPaused")),
                             Json::requireBool(object, QStringLiteral("accessibilityAllowed")),
                             Json::requireBool(object, QStringLiteral("cloudAIEnabled")),
                             Json::requireBool(object, QStringLiteral("includeAppContent")));
}

} // namespace zorvik
