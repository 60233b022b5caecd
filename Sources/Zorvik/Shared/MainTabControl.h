#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVariant>
#include <QWidget>

#include <array>
#include <optional>

class QAbstractButton;
class QVariantAnimation;

namespace zorvik {

/// The two-segment switch of the panel header: a rounded track, a sliding
/// selection pill with a soft shadow, a hover highlight and one tinted symbol
/// per segment. Picking a segment with the mouse or the keyboard selects it and
/// emits `segmentPicked`. Segments are exposed to assistive technology as
/// page tabs named after their symbol's description, with their tooltips.
class MainTabControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int segmentCount = 2;
    static constexpr int positionMilliseconds = 280;
    static constexpr int otherMilliseconds = 140;

    explicit MainTabControl(QWidget* parent = nullptr);
    ~MainTabControl() override;

    int selectedSegment() const { return m_selected; }
    /// Selects `segment` (no signal) and updates the look, animated when motion may run.
    void setSelectedSegment(int segment);

    /// The symbol of `segment`; `description` names the segment for assistive technology.
    void setImage(int segment, const QString& symbol, const QString& description = {});
    QString image(int segment) const;
    void setSegmentToolTip(int segment, const QString& toolTip);
    QString segmentToolTip(int segment) const;

    /// Segment geometry: segment i's inner rectangle and the segment under a point.
    QRectF innerRect(int segment) const;
    std::optional<int> segmentAt(QPointF point) const;

    std::optional<int> hoveredSegment() const { return m_hovered; }
    std::optional<int> pressedSegment() const { return m_pressed; }

    /// The animated values: targets (what the control settles on) or what it shows now.
    struct Appearance {
        QPointF selectionCentre;
        QSizeF selectionSize;
        QRectF hoverFrame;
        qreal hoverOpacity = 0;
        std::array<qreal, segmentCount> iconOpacity {};
        std::array<qreal, segmentCount> iconScale {};
    };
    Appearance targetAppearance() const;
    Appearance presentedAppearance() const;
    /// How many of the control's animations are running now.
    int runningAnimationCount() const;

    QSize sizeHint() const override { return { 80, 28 }; }

Q_SIGNALS:
    /// The user picked `segment` (also when it was already selected).
    void segmentPicked(int segment);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Animated {
        QVariant model;
        QVariantAnimation* animation = nullptr;
        QVariant presented() const;
    };

    void updateAppearance(bool animated);
    void transition(Animated& value, const QVariant& target, bool animate, int milliseconds);
    void pick(int segment);
    void layoutSegments();

    int m_selected = 0;
    std::optional<int> m_hovered;
    std::optional<int> m_pressed;
    QSize m_laidOutSize;
    std::array<QString, segmentCount> m_symbols;
    std::array<QString, segmentCount> m_toolTips;
    std::array<QAbstractButton*, segmentCount> m_segments {};

    QSizeF m_selectionSize;
    QRectF m_hoverFrame;
    Animated m_selectionCentre;
    Animated m_hoverOpacity;
    std::array<Animated, segmentCount> m_iconOpacity;
    std::array<Animated, segmentCount> m_iconScale;
};

} // namespace zorvik
