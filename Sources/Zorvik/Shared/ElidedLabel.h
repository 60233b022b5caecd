#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>

namespace zorvik {

/// A one-line, non-selectable label that truncates its tail with an ellipsis
/// when it gets less room than its text needs. It keeps its height (fixed
/// vertical size policy). With word wrap on it wraps like a plain label.
/// An invalid colour makes it take the text colour of its palette, so that
/// it follows the container it sits in.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    ElidedLabel(const QString& text, qreal pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    /// True when the last paint had to truncate the text.
    bool isElided() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

} // namespace zorvik
