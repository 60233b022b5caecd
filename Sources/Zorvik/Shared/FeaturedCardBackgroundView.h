#pragma once

#include <QWidget>

namespace zorvik {

/// The gradient panel behind the timeline's featured card: a rounded
/// (radius 22) gradient from Theme::Featured::gradientStart() to
/// gradientEnd() running down and to the right at 65°, with a 0.5 px
/// Theme::Featured::border() line. It never takes the mouse: clicks reach
/// whatever lies under or over it.
class FeaturedCardBackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit FeaturedCardBackgroundView(QWidget* parent = nullptr);

    static constexpr qreal cornerRadius = 22.0;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zorvik
