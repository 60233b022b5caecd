#include "DiagnosticOutcome.h"

namespace zorvik::DiagnosticOutcomes {

namespace {
const char* const kNames[kCount] = { "started", "succeeded", "failed", "cancelled", "changed" };
}

QString rawValue(DiagnosticOutcome outcome) { return QString::fromLatin1(kNames[int(outcome)]); }

std::optional<DiagnosticOutcome> fromRawValue(const QString& text)
{
    for (int i = 0; i < kCount; ++i)
        if (text == QLatin1String(kNames[i]))
            return DiagnosticOutcome(i);
    return std::nullopt;
}

} // namespace zorvik::DiagnosticOutcomes
