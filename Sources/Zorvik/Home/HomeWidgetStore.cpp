#include "Home/HomeWidgetStore.h"

#include "Graphemes.h"
#include "UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>

namespace zorvik {

namespace {

using Case = HomeWidgetKind::Case;

HomeWidgetConfiguration entry(const char* id, Case kind, int limit)
{
    return HomeWidgetConfiguration{QLatin1String(id), HomeWidgetKind(kind), true, limit};
}

/// The defaults of earlier versions; a layout of those versions equal to one
/// of them takes today's default.
QList<HomeWidgetConfiguration> earlierDefaultA()
{
    return {entry("builtin.morningNote", Case::morningNote, 1), entry("builtin.savedMoments", Case::savedMoments, 1),
            entry("builtin.activityOverview", Case::activityOverview, 4)};
}

QList<HomeWidgetConfiguration> earlierDefaultB()
{
    QList<HomeWidgetConfiguration> layout = earlierDefaultA();
    layout.insert(1, entry("builtin.tomorrowSuggestions", Case::tomorrowSuggestions, 3));
    return layout;
}

struct StoredLayout {
    bool needsMigration = false;
    qsizetype storedCount = 0;
    QList<HomeWidgetConfiguration> widgets;
};

void readEntries(const QJsonArray& array, StoredLayout& layout)
{
    layout.storedCount = array.size();
    for (const QJsonValue& element : array) {
        if (std::optional<HomeWidgetConfiguration> widget = HomeWidgetConfiguration::fromJson(element))
            layout.widgets.append(*widget);
    }
}

std::optional<StoredLayout> decode(const QByteArray& data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    StoredLayout layout;
    if (document.isArray()) {
        layout.needsMigration = true;
        readEntries(document.array(), layout);
        return layout;
    }
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue widgets = object.value(QLatin1String("widgets"));
    if (!widgets.isArray())
        return std::nullopt;
    int version = 1;
    const QJsonValue storedVersion = object.value(QLatin1String("version"));
    if (!storedVersion.isUndefined() && !storedVersion.isNull()) {
        const double number = storedVersion.isDouble() ? storedVersion.toDouble() : 0.5;
        if (number != std::floor(number) || number < INT_MIN || number > INT_MAX)
            return std::nullopt;
        version = static_cast<int>(number);
    }
    layout.needsMigration = version < HomeWidgetStore::currentVersion;
    readEntries(widgets.toArray(), layout);
    return layout;
}

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

bool isTooLong(const QString& text)
{
    return Graphemes::exceeds(text, HomeWidgetStore::maximumTextLength);
}

} // namespace

HomeWidgetStore::HomeWidgetStore(UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    const QVariant stored = defaults.value(QLatin1String(layoutKey));
    std::optional<QByteArray> data;
    if (stored.typeId() == QMetaType::QByteArray)
        data = stored.toByteArray();
    m_widgets = load(data);
}

void HomeWidgetStore::setWidgets(const QList<HomeWidgetConfiguration>& widgets)
{
    if (widgets == m_widgets)
        return;
    m_widgets = widgets;
    Q_EMIT widgetsChanged();
}

QList<HomeWidgetConfiguration> HomeWidgetStore::visibleWidgets() const
{
    QList<HomeWidgetConfiguration> visible;
    for (const HomeWidgetConfiguration& widget : m_widgets) {
        if (widget.isEnabled && widget.kind.isShown())
            visible.append(widget);
    }
    return visible;
}

bool HomeWidgetStore::showsMorningNote() const
{
    const QList<HomeWidgetConfiguration> visible = visibleWidgets();
    return std::any_of(visible.begin(), visible.end(),
                       [](const HomeWidgetConfiguration& widget) { return widget.kind.value() == Case::morningNote; });
}

QList<HomeWidgetConfiguration> HomeWidgetStore::defaultLayout()
{
    return {entry("builtin.morningNote", Case::morningNote, 1),
            entry("builtin.tomorrowSuggestions", Case::tomorrowSuggestions, 3)};
}

QList<HomeWidgetConfiguration> HomeWidgetStore::load(const std::optional<QByteArray>& data)
{
    if (!data)
        return defaultLayout();
    const std::optional<StoredLayout> layout = decode(*data);
    if (!layout)
        return defaultLayout();
    const QList<HomeWidgetConfiguration> widgets = normalize(layout->widgets);
    if (layout->needsMigration && (widgets == earlierDefaultA() || widgets == earlierDefaultB()))
        return defaultLayout();
    if (widgets.isEmpty() && layout->storedCount > 0)
        return defaultLayout();
    return widgets;
}

QList<HomeWidgetConfiguration> HomeWidgetStore::normalize(const QList<HomeWidgetConfiguration>& widgets)
{
    QSet<QString> ids;
    QList<Case> shownKinds;
    QList<HomeWidgetConfiguration> kept;
    for (const HomeWidgetConfiguration& widget : widgets) {
        if (isBlank(widget.id) || isTooLong(widget.id))
            continue;
        const QString kindText = widget.kind.storedText();
        if (isBlank(kindText) || isTooLong(kindText))
            continue;
        if (ids.contains(widget.id))
            continue;
        if (widget.kind.isShown()) {
            if (shownKinds.contains(widget.kind.value()))
                continue;
            shownKinds.append(widget.kind.value());
        }
        ids.insert(widget.id);
        HomeWidgetConfiguration cleaned = widget;
        cleaned.maxVisibleItems = std::clamp(widget.maxVisibleItems, minimumItems, maximumItems);
        kept.append(cleaned);
        if (kept.size() == maximumWidgets)
            break;
    }
    return kept;
}

} // namespace zorvik
