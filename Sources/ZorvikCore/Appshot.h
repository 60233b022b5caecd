#pragma once

#include <QJsonObject>
#include <QLatin1String>
#include <QString>

#include <optional>

namespace zorvik {

/// Image and text metadata of an appshot event: the stored image's size, and
/// why the image or the text is missing when one of them is.
struct Appshot {
    /// Why a part of the appshot is missing.
    enum class Gap { permissionNeeded, empty, failed };

    std::optional<qint64> imageWidth;
    std::optional<qint64> imageHeight;
    std::optional<Gap> imageGap;
    std::optional<Gap> textGap;

    static constexpr QLatin1String imageExtension { "jpg" };
    static constexpr QLatin1String imageMimeType { "image/jpeg" };
    /// The longer edge of a stored image, in pixels.
    static constexpr qint64 maximumImageEdge = 2560;

    /// Both sizes present and positive.
    bool hasImage() const;

    /// Whether `name` may name an image file: 1 to 64 UTF-8 bytes, each an
    /// ASCII letter, digit or hyphen.
    static bool isValidImageName(const QString& name);
    /// The image file name of an event id ("<id>.jpg"), or nothing when the id may not name a file.
    static std::optional<QString> imageFileName(const QString& eventID);

    static QString rawValue(Gap gap);
    static std::optional<Gap> gapFromRawValue(const QString& raw);

    /// {"imageWidth", "imageHeight", "imageGap", "textGap"}, each only when set.
    QJsonObject toJson() const;
    /// Every key optional; a gap outside the three fails. Throws JsonDecodeError.
    static Appshot fromJson(const QJsonObject& object);

    friend bool operator==(const Appshot&, const Appshot&) = default;
};

} // namespace zorvik
