#pragma once

#include <QString>

#include <optional>

namespace zorvik {

/// The operations the diagnostic log knows. The stored value (in the log
/// files and the system-log line) is the case name, spelled exactly.
enum class DiagnosticOperation {
    appStartup,
    appShutdown,
    panelOpen,
    panelClose,
    pageChat,
    pageTimeline,
    pageSettings,
    pageAI,
    settingsCapture,
    settingsAgent,
    settingsDiagnostics,
    permissionCheck,
    recordingStart,
    recordingStop,
    recordingPause,
    recordingResume,
    capturePolicyChange,
    captureRead,
    historyOpen,
    historyLoad,
    historyWrite,
    momentSave,
    appshotSave,
    historyDelete,
    historyClear,
    historyPrune,
    historyCacheCleanup,
    aiSkillSuggestion,
    aiConnectionTest,
    aiAnswer,
    aiReview,
    aiModelRequest,
    aiToolQuery,
    aiCacheLoad,
    aiCacheSave,
    aiCacheClear,
    aiConfigurationSave,
    aiKeyRemoval,
    launchAtLogin,
    diagnosticsExport,
    settingsRead,
};

namespace DiagnosticOperations {
/// Every operation, in declaration order.
inline constexpr int kCount = 41;
DiagnosticOperation at(int index);

QString rawValue(DiagnosticOperation operation);
/// Exact, case-sensitive conversion; absent for any other text.
std::optional<DiagnosticOperation> fromRawValue(const QString& text);
} // namespace DiagnosticOperations

} // namespace zorvik
