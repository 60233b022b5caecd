#pragma once

#include <QString>

#include <optional>

namespace zorvik {

/// How a recorded operation ended. "started" opens a timed operation that
/// later ends with succeeded, failed or cancelled; "changed" records a state
/// change without start and end.
enum class DiagnosticOutcome { started, succeeded, failed, cancelled, changed };

namespace DiagnosticOutcomes {
inline constexpr int kCount = 5;
QString rawValue(DiagnosticOutcome outcome);
std::optional<DiagnosticOutcome> fromRawValue(const QString& text);
} // namespace DiagnosticOutcomes

} // namespace zorvik
