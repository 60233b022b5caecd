#include "HomeWidgetKind.h"

#include <QJsonValue>

namespace zorvik {

namespace {

struct StoredKind {
    HomeWidgetKind::Case value;
    const char* text;
    int maxVisibleItems;
};

constexpr StoredKind storedKinds[] = {
    {HomeWidgetKind::Case::morningNote, "morningNote", 1},
    {HomeWidgetKind::Case::tomorrowSuggestions, "tomorrowSuggestions", 3},
    {HomeWidgetKind::Case::savedMoments, "savedMoments", 1},
    {HomeWidgetKind::Case::dailyRecap, "dailyRecap", 1},
    {HomeWidgetKind::Case::activityOverview, "activityOverview", 4},
};

} // namespace

HomeWidgetKind HomeWidgetKind::unknown(const QString& text)
{
    HomeWidgetKind kind(Case::unknown);
    kind.m_text = text;
    return kind;
}

HomeWidgetKind HomeWidgetKind::fromStoredText(const QString& text)
{
    for (const StoredKind& stored : storedKinds) {
        if (text == QLatin1String(stored.text))
            return HomeWidgetKind(stored.value);
    }
    return unknown(text);
}

std::optional<HomeWidgetKind> HomeWidgetKind::fromJson(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return fromStoredText(value.toString());
}

QString HomeWidgetKind::storedText() const
{
    for (const StoredKind& stored : storedKinds) {
        if (stored.value == m_case)
            return QLatin1String(stored.text);
    }
    return m_text;
}

int HomeWidgetKind::defaultMaxVisibleItems() const
{
    for (const StoredKind& stored : storedKinds) {
        if (stored.value == m_case)
            return stored.maxVisibleItems;
    }
    return 1;
}

bool HomeWidgetKind::isShown() const
{
    return m_case == Case::morningNote || m_case == Case::tomorrowSuggestions || m_case == Case::savedMoments
        || m_case == Case::activityOverview;
}

} // namespace zorvik
