#pragma once

#include "Onboarding/OnboardingTimelineEntry.h"

#include <QList>
#include <QRectF>

class QPainter;

namespace zorvik {

/// One recap row of the day's timeline in the onboarding pictures: start and
/// end times left of the rail, a dot on it, the title, a body of at most two
/// lines and the programs' icons. Painted by its owner.
class OnboardingTimelineRow {
public:
    /// Where the parts sit in a row of `width` whose body is `bodyHeight` high.
    struct Frames {
        QRectF start;
        QRectF end;
        QRectF dot;
        QRectF title;
        QRectF body;
        QList<QRectF> icons;
    };
    static Frames layout(qreal width, qreal bodyHeight, int iconCount);
    static constexpr qreal maximumBodyHeight = 28;

    explicit OnboardingTimelineRow(OnboardingTimelineEntry entry);

    const OnboardingTimelineEntry& entry() const { return m_entry; }
    /// The body's height for a text `width` wide: its lines, at most two.
    qreal bodyHeight(qreal width) const;
    /// The whole row's height at `width`.
    qreal height(qreal width) const;
    /// Paints the row with its top left at the painter's origin.
    void paint(QPainter& painter, qreal width) const;

private:
    OnboardingTimelineEntry m_entry;
};

} // namespace zorvik
