#pragma once

#include "Home/HomeWidgetKind.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace zorvik {

/// One entry of the home widget layout, identified by `id`.
struct HomeWidgetConfiguration {
    QString id;
    HomeWidgetKind kind;
    bool isEnabled = true;
    int maxVisibleItems = 1;

    /// The stored object: a missing or null key takes its default ("builtin.<kind>",
    /// enabled, the kind's limit); a missing kind or a value of the wrong type
    /// under any of the four keys gives nothing. Other keys are ignored.
    static std::optional<HomeWidgetConfiguration> fromJson(const QJsonValue& value);
    /// All four keys, the kind as its stored text.
    QJsonObject toJson() const;

    friend bool operator==(const HomeWidgetConfiguration&, const HomeWidgetConfiguration&) = default;
};

} // namespace zorvik
