#pragma once

#include <QImage>
#include <QWidget>

namespace zorvik {

/// A window image scaled proportionally (up or down) into the view, at the
/// top and centred across; empty until an image is set.
class CapturedImageView final : public QWidget {
    Q_OBJECT
public:
    explicit CapturedImageView(QWidget* parent = nullptr);

    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void imageChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

} // namespace zorvik
