#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace zorvik {

/// A stored appshot image made fit for an MCP client: a JPEG of at most
/// `maximumEdge` pixels on its longer side and at most `maximumBytes` bytes.
class AppshotImage {
public:
    static constexpr int maximumEdge = 1568;
    static constexpr qsizetype maximumBytes = 2000000;
    static constexpr int thumbnailQuality = 85;

    /// The stored bytes are decoded first. A JPEG within both limits is passed
    /// on byte for byte; anything else that decodes (a larger JPEG, another
    /// format) becomes a JPEG thumbnail within the limits. Bytes that do not
    /// decode cleanly (the decoder warns about damaged data while it fills the
    /// gaps, or refuses the image), a JPEG cut off before its end marker, or a
    /// thumbnail that stays over the byte limit give nothing; the decoder's
    /// complaints are caught, never passed to the message handler.
    static std::optional<AppshotImage> fitting(const QByteArray& stored);

    const QByteArray& data() const { return m_data; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    /// Always "image/jpeg".
    QString mimeType() const;

private:
    AppshotImage(QByteArray data, int width, int height) : m_data(std::move(data)), m_width(width), m_height(height) {}

    QByteArray m_data;
    int m_width = 0;
    int m_height = 0;
};

} // namespace zorvik
