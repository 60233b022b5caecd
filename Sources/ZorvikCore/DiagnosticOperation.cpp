#include "DiagnosticOperation.h"

#include <QHash>

#include <array>

namespace zorvik::DiagnosticOperations {

namespace {
const std::array<const char*, kCount> kNames = {
    "appStartup",          "appShutdown",     "panelOpen",          "panelClose",
    "pageChat",            "pageTimeline",    "pageSettings",       "pageAI",
    "settingsCapture",     "settingsAgent",   "settingsDiagnostics", "permissionCheck",
    "recordingStart",      "recordingStop",   "recordingPause",     "recordingResume",
    "capturePolicyChange", "captureRead",     "historyOpen",        "historyLoad",
    "historyWrite",        "momentSave",      "appshotSave",        "historyDelete",
    "historyClear",        "historyPrune",    "historyCacheCleanup", "aiSkillSuggestion",
    "aiConnectionTest",    "aiAnswer",        "aiReview",           "aiModelRequest",
    "aiToolQuery",         "aiCacheLoad",     "aiCacheSave",        "aiCacheClear",
    "aiConfigurationSave", "aiKeyRemoval",    "launchAtLogin",      "diagnosticsExport",
    "settingsRead",
};
static_assert(int(DiagnosticOperation::settingsRead) == kCount - 1);

const QHash<QString, DiagnosticOperation>& byName()
{
    static const QHash<QString, DiagnosticOperation> table = [] {
        QHash<QString, DiagnosticOperation> map;
        for (int i = 0; i < kCount; ++i)
            map.insert(QString::fromLatin1(kNames[size_t(i)]), DiagnosticOperation(i));
        return map;
    }();
    return table;
}
} // namespace

DiagnosticOperation at(int index) { return DiagnosticOperation(index); }

QString rawValue(DiagnosticOperation operation) { return QString::fromLatin1(kNames[size_t(operation)]); }

std::optional<DiagnosticOperation> fromRawValue(const QString& text)
{
    const auto it = byName().constFind(text);
    if (it == byName().constEnd())
        return std::nullopt;
    return *it;
}

} // namespace zorvik::DiagnosticOperations
