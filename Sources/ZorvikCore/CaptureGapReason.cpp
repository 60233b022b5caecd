#include "CaptureGapReason.h"

namespace zorvik {

namespace {

struct ReasonEntry {
    CaptureGapReason::Value value;
    const char16_t* raw;
};

constexpr ReasonEntry kReasons[] = {
    { CaptureGapReason::paused, u"paused" },
    { CaptureGapReason::stopped, u"stopped" },
    { CaptureGapReason::permissionMissing, u"permissionMissing" },
    { CaptureGapReason::sleep, u"sleep" },
    { CaptureGapReason::displayAsleep, u"displayAsleep" },
    { CaptureGapReason::screenLocked, u"screenLocked" },
    { CaptureGapReason::sessionInactive, u"sessionInactive" },
    { CaptureGapReason::quit, u"quit" },
    { CaptureGapReason::storageError, u"storageError" },
    { CaptureGapReason::unknown, u"unknown" },
};

} // namespace

QString CaptureGapReason::rawValue() const
{
    for (const ReasonEntry& reason : kReasons) {
        if (reason.value == m_value)
            return QString::fromUtf16(reason.raw);
    }
    return QStringLiteral("unknown");
}

std::optional<CaptureGapReason> CaptureGapReason::fromRawValue(const QString& raw)
{
    for (const ReasonEntry& reason : kReasons) {
        if (raw == QStringView(reason.raw))
            return CaptureGapReason(reason.value);
    }
    return std::nullopt;
}

CaptureGapReason CaptureGapReason::fromStored(const QString& raw)
{
    return fromRawValue(raw).value_or(CaptureGapReason::unknown);
}

QList<CaptureGapReason> CaptureGapReason::allCases()
{
    QList<CaptureGapReason> cases;
    for (const ReasonEntry& reason : kReasons)
        cases.append(CaptureGapReason(reason.value));
    return cases;
}

} // namespace zorvik
