#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace zorvik {

/// The morning note as the model returns it: the text and the records it draws on.
struct MorningNote {
    QString text;
    /// In the order the model gave them.
    QStringList sourceEventIDs;

    QJsonObject toJson() const;
    /// Both keys required. Throws JsonDecodeError.
    static MorningNote fromJson(const QJsonObject& object);

    friend bool operator==(const MorningNote&, const MorningNote&) = default;
};

} // namespace zorvik
