#pragma once

#include "ActivitySource.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace zorvik {

/// Where an event happened: the application, its front window's title and
/// the document or page the window showed.
struct ActivityContext {
    QString applicationID;
    QString applicationName;
    std::optional<QString> windowTitle;
    std::optional<ActivitySource> source;

    /// Same application (identifier and name) and the same title once its
    /// status decoration is taken off; the source is not compared.
    bool matchesIgnoringTitleStatus(const ActivityContext& other) const;

    QJsonObject toJson() const;
    /// Throws JsonDecodeError.
    static ActivityContext fromJson(const QJsonObject& object);

    friend bool operator==(const ActivityContext&, const ActivityContext&) = default;
};

} // namespace zorvik
