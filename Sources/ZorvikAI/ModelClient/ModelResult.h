#pragma once

#include "ModelFinishReason.h"
#include "ModelStep.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace zorvik {

/// The outcome of one text generation.
struct ModelResult {
    /// The last step's text.
    QString text;
    /// The last step's finish reason.
    ModelFinishReason finishReason = ModelFinishReason::other;
    QList<ModelStep> steps;

    /// The text as one JSON object. Nothing is stripped (a fenced answer is
    /// not an object). Throws NoObjectGeneratedError with the finish reason.
    QJsonObject structuredObject() const;
};

} // namespace zorvik
