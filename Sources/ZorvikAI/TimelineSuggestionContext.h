#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace zorvik {

/// The short form of an earlier period recap, given to the model as context.
struct TimelineSuggestionContext {
    QString title;
    QString body;
    QStringList sourceEventIDs;

    QJsonObject toJson() const;
    /// All three keys required. Throws JsonDecodeError.
    static TimelineSuggestionContext fromJson(const QJsonObject& object);
};

} // namespace zorvik
