#pragma once

#include "Home/HomeWidgetConfiguration.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <optional>

namespace zorvik {

class UserDefaults;

/// The layout of the home widgets the chat page shows above the conversation:
/// which widgets, in which order, whether shown and how many items each lists.
/// Read once from the `homeWidgetLayout` data value of the suite when created
/// and kept for the store's life; every problem with the stored value is
/// silent (the built-in layout stands in). Main thread only.
class HomeWidgetStore : public QObject {
    Q_OBJECT
public:
    static constexpr const char* layoutKey = "homeWidgetLayout";
    static constexpr int currentVersion = 3;
    static constexpr int maximumWidgets = 24;
    static constexpr int maximumTextLength = 128;
    static constexpr int minimumItems = 1;
    static constexpr int maximumItems = 8;

    explicit HomeWidgetStore(UserDefaults& defaults, QObject* parent = nullptr);

    const QList<HomeWidgetConfiguration>& widgets() const { return m_widgets; }
    /// Replaces the layout; an equal list changes nothing and emits nothing.
    void setWidgets(const QList<HomeWidgetConfiguration>& widgets);
    /// The enabled entries of the four shown kinds, in order.
    QList<HomeWidgetConfiguration> visibleWidgets() const;
    /// Whether a morning-note entry is among the visible widgets.
    bool showsMorningNote() const;

    UserDefaults& defaults() const { return m_defaults; }

    /// The morning note and then the to-do suggestions.
    static QList<HomeWidgetConfiguration> defaultLayout();
    /// Stored bytes (nothing when the key holds no data value) to a layout.
    static QList<HomeWidgetConfiguration> load(const std::optional<QByteArray>& data);
    /// Drops blank, over-long and repeated ids, repeated shown kinds and
    /// blank or over-long kind texts; clamps the limits; keeps the first 24.
    static QList<HomeWidgetConfiguration> normalize(const QList<HomeWidgetConfiguration>& widgets);

Q_SIGNALS:
    void widgetsChanged();

private:
    UserDefaults& m_defaults;
    QList<HomeWidgetConfiguration> m_widgets;
};

} // namespace zorvik
