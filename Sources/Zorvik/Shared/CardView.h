#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace zorvik {

/// A rounded card (radius 13) filled with its tint or Theme::card(), with a
/// 0.5 px border in Theme::border(), holding `content` inset by `padding`.
class CardView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
public:
    CardView(QWidget* content, qreal padding, std::optional<QColor> tint = std::nullopt, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QColor background() const { return m_background; }
    QColor borderColor() const { return m_border; }
    void setBorderColor(const QColor& color);

    static constexpr qreal cornerRadius = 13.0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* m_content;
    QColor m_background;
    QColor m_border;
};

} // namespace zorvik
