#include "Redaction/RedactionOptions.h"

#include "Json.h"

namespace zorvik {

namespace {
const QString kPersonalData = QStringLiteral("personalData");
}

QJsonObject RedactionOptions::toJson() const
{
    QJsonObject object;
    object.insert(kPersonalData, personalData);
    return object;
}

QByteArray RedactionOptions::encoded() const
{
    return Json::compact(toJson());
}

RedactionOptions RedactionOptions::fromJson(const QJsonObject& object)
{
    return RedactionOptions(Json::optionalBool(object, kPersonalData).value_or(false));
}

RedactionOptions RedactionOptions::decode(const QByteArray& bytes)
{
    return fromJson(Json::parseObject(bytes));
}

} // namespace zorvik
