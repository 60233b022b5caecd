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
    { ActivityKind::appActivated, u"app_activated", QT_TRANSLATE_NOOP("zorvik::L10n", "App activated") },
    { ActivityKind::windowChanged, u"window_changed", QT_TRANSLATE_NOOP("zorvik::L10n", "Window changed") },
    { ActivityKind::contentChanged, u"content_changed", QT_TRANSLATE_NOOP("zorvik::L10n", "Content changed") },
    { ActivityKind::moment, u"moment", QT_TRANSLATE_NOOP("zorvik::L10n", "Saved moment") },
    { ActivityKind::appshot, u"appshot", QT_TRANSLATE_NOOP("zorvik::L10n", "Appshot") },
    { ActivityKind::click, u"click", QT_TRANSLATE_NOOP("zorvik::L10n", "Click") },
    { ActivityKind::drag, u"drag", QT_TRANSLATE_NOOP("zorvik::L10n", "Drag") },
    { ActivityKind::inputBurst, u"input_burst", QT_TRANSLATE_NOOP("zorvik::L10n", "Text input") },
    { ActivityKind::shortcut, u"shortcut", QT_TRANSLATE_NOOP("zorvik::L10n", "Shortcut") },
    { ActivityKind::submit, u"submit", QT_TRANSLATE_NOOP("zorvik::L10n", "Submit") },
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
