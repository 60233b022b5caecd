#include "Appshot.h"

#include "Json.h"

namespace zorvik {

bool Appshot::hasImage() const
{
    return imageWidth && imageHeight && *imageWidth > 0 && *imageHeight > 0;
}

bool Appshot::isValidImageName(const QString& name)
{
    const QByteArray bytes = name.toUtf8();
    if (bytes.isEmpty() || bytes.size() > 64)
        return false;
    for (const char byte : bytes) {
        const bool valid = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
            || (byte >= '0' && byte <= '9') || byte == '-';
        if (!valid)
            return false;
    }
    return true;
}

std::optional<QString> Appshot::imageFileName(const QString& eventID)
{
    if (!isValidImageName(eventID))
        return std::nullopt;
    return eventID + QLatin1Char('.') + imageExtension;
}

QString Appshot::rawValue(Gap gap)
{
    switch (gap) {
    case Gap::permissionNeeded:
        return QStringLiteral("permission_needed");
    case Gap::empty:
        return QStringLiteral("empty");
    case Gap::failed:
        break;
    }
    return QStringLiteral("failed");
}

std::optional<Appshot::Gap> Appshot::gapFromRawValue(const QString& raw)
{
    for (const Gap gap : { Gap::permissionNeeded, Gap::empty, Gap::failed }) {
        if (raw == rawValue(gap))
            return gap;
    }
    return std::nullopt;
}

QJsonObject Appshot::toJson() const
{
    QJsonObject object;
    Json::putOptional(object, QStringLiteral("imageWidth"), imageWidth);
    Json::putOptional(object, QStringLiteral("imageHeight"), imageHeight);
    if (imageGap)
        object.insert(QStringLiteral("imageGap"), rawValue(*imageGap));
    if (textGap)
        object.insert(QStringLiteral("textGap"), rawValue(*textGap));
    return object;
}

Appshot Appshot::fromJson(const QJsonObject& object)
{
    Appshot appshot;
    appshot.imageWidth = Json::optionalInt(object, QStringLiteral("imageWidth"));
    appshot.imageHeight = Json::optionalInt(object, QStringLiteral("imageHeight"));
    appshot.imageGap = Json::optionalEnum<Gap>(object, QStringLiteral("imageGap"), gapFromRawValue);
    appshot.textGap = Json::optionalEnum<Gap>(object, QStringLiteral("textGap"), gapFromRawValue);
    return appshot;
}

} // namespace zorvik
