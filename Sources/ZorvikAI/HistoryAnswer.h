#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace zorvik {

/// The answer to one chat question with the records it cites.
struct HistoryAnswer {
    QString text;
    QStringList sourceEventIDs;

    QJsonObject toJson() const;
    /// Both keys required. Throws JsonDecodeError.
    static HistoryAnswer fromJson(const QJsonObject& object);

    friend bool operator==(const HistoryAnswer&, const HistoryAnswer&) = default;
};

} // namespace zorvik
