#pragma once

#include "Onboarding/OnboardingTimelineRow.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>

#include <functional>

class QPainter;

namespace zorvik {

/// The app's panel as a popover opened on its Timeline tab, with the sample
/// recaps: the picture of the capture step. Painted by its owner; origin at
/// the top left, the arrow's tip on the top edge.
class OnboardingPanelReplica {
public:
    static constexpr qreal arrowHeight = 7;

    /// Where the parts sit in a replica of `size` (the rows and the rail in
    /// the card's coordinates).
    struct Frames {
        QRectF body;
        QRectF gear;
        QRectF tabs;
        QRectF selection;  ///< in the tabs' coordinates
        QRectF chatIcon;   ///< in the tabs' coordinates
        QRectF timelineIcon;
        QRectF card;
        QRectF add;        ///< in the card's coordinates
        QList<QRectF> rows;
        QRectF rail;
    };

    /// The outline: `body` with corners of 12 and an arrow of half-width 9
    /// and `arrowHeight` above its top edge at `arrowX`, kept 21 points inside
    /// the left and right edges.
    static QPainterPath popoverPath(const QRectF& body, qreal arrowX, qreal arrowHeight);
    /// The arrow's tip `popoverPath` draws for `arrowX`.
    static qreal clampedArrowX(const QRectF& body, qreal arrowX);

    OnboardingPanelReplica();

    /// The tip of the arrow, in the replica's coordinates.
    qreal arrowX = 0;
    const QList<OnboardingTimelineRow>& rows() const { return m_rows; }

    Frames layout(QSizeF size) const;
    /// Paints the replica; `rowTransform`, when set, prepares the painter for
    /// row i (its entrance) before it is drawn.
    void paint(QPainter& painter, QSizeF size, const std::function<void(QPainter&, int)>& rowTransform = {}) const;

private:
    QList<OnboardingTimelineRow> m_rows;
};

} // namespace zorvik
