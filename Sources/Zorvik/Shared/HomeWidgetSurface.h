#pragma once

#include <QColor>
#include <QWidget>

namespace zorvik {

/// The card of a home widget: the content fills the card's width at its left
/// with a 12 px margin, on a rounded (radius 20) gradient from the widget's
/// tint at 9 % to Theme::Surface::subtle(), top-left to bottom-right, with a
/// 0.5 px Theme::border() line inside the edge. Texts inside default to
/// Theme::text().
class HomeWidgetSurface : public QWidget {
    Q_OBJECT
public:
    HomeWidgetSurface(const QColor& tint, QWidget* content, QWidget* parent = nullptr);

    QColor tint() const { return m_tint; }
    QWidget* content() const { return m_content; }

    static constexpr int margin = 12;
    static constexpr qreal cornerRadius = 20.0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_tint;
    QWidget* m_content;
};

} // namespace zorvik
