#pragma once

#include <QAbstractButton>
#include <QImage>

#include <functional>
#include <optional>

namespace zorvik {

/// The picture at the head of a saved card: fitted into 64 × 40, rounded.
class AppshotThumbnailView final : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize slot { 64, 40 };
    explicit AppshotThumbnailView(QImage image, QWidget* parent = nullptr);

    /// The picture's frame inside the slot.
    QRectF imageFrame() const;
    double cornerRadius() const;
    /// 0 hides the picture while the flight is on its way; 1 shows it.
    void setAlpha(double alpha);
    double alpha() const { return m_alpha; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    double m_alpha = 1;
};

/// The toast's card: a picture or a symbol, a title and an optional detail.
/// One accessible button; a click runs onClick.
class AppshotToastView final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QSize size { 304, 64 };

    AppshotToastView(std::optional<QImage> image, const QString& symbol, const QString& title,
                     const std::optional<QString>& detail, bool isWarning, QWidget* parent = nullptr);

    std::function<void()> onClick;
    /// The picture, when the card shows one: the flight's destination.
    AppshotThumbnailView* thumbnail() const { return m_thumbnail; }
    QString title() const { return m_title; }
    std::optional<QString> detail() const { return m_detail; }
    bool isWarning() const { return m_isWarning; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppshotThumbnailView* m_thumbnail = nullptr;
    QString m_title;
    std::optional<QString> m_detail;
    bool m_isWarning;
};

} // namespace zorvik
