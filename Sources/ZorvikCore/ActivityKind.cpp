#include "ActivityKind.h"

#include "L10n.h"

namespace zorvik {

namespace {

struct KindEntry {
    ActivityKind::Value value;
    const char16_t* raw;
    const char* displayName;
};

constexpr KindEntry kKinds[] = {
    { ActivityKind::appActivated, u"app_activated", "App activated" },
    { ActivityKind::windowChanged, u"window_changed", "Window changed" },
    { ActivityKind::contentChanged, u"content_changed", "Content changed" },
    { ActivityKind::moment, u"moment", "Saved moment" },
    { ActivityKind::appshot, u"appshot", "Appshot" },
    { ActivityKind::click, u"click", "Click" },
    { ActivityKind::drag, u"drag", "Drag" },
    { ActivityKind::inputBurst, u"input_burst", "Text input" },
    { ActivityKind::shortcut, u"shortcut", "Shortcut" },
    { ActivityKind::submit, u"submit", "Submit" },
};

const KindEntry& entry(ActivityKind::Value value)
{
    for (const KindEntry& kind : kKinds) {
        if (kind.value == value)
            return kind;
    }
    return kKinds[0];
}

} // namespace

QString ActivityKind::rawValue() const
{
    return QString::fromUtf16(entry(m_value).raw);
}

std::optional<ActivityKind> ActivityKind::fromRawValue(const QString& raw)
{
    for (const KindEntry& kind : kKinds) {
        if (raw == QStringView(kind.raw))
            return ActivityKind(kind.value);
    }
    return std::nullopt;
}

QList<ActivityKind> ActivityKind::allCases()
{
    QList<ActivityKind> kinds;
    for (const KindEntry& kind : kKinds)
        kinds.append(kind.value);
    return kinds;
}

QString ActivityKind::displayNameKey() const
{
    return QString::fromUtf8(entry(m_value).displayName);
}

QString ActivityKind::displayName() const
{
    return L10n::tr(displayNameKey());
}

} // namespace zorvik
