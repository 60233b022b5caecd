#include "ModelResult.h"

#include "NoObjectGeneratedError.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace zorvik {

QJsonObject ModelResult::structuredObject() const
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw NoObjectGeneratedError(finishReason);
    return document.object();
}

} // namespace zorvik
