#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace zorvik {

/// The texts of a skill suggestion that a person reads: what a translation
/// request sends and gets back.
struct SkillPresentationText {
    QString description;
    QString rationale;
    QStringList steps;

    QJsonObject toJson() const;
    /// All three keys required. Throws JsonDecodeError.
    static SkillPresentationText fromJson(const QJsonObject& object);
};

} // namespace zorvik
