#pragma once

#include <QPainterPath>
#include <QSizeF>
#include <QWidget>

namespace zorvik {

/// The folded sheet of paper behind the to-do card: a turned backing sheet,
/// the main sheet with its top-right corner cut, a faint grain and the
/// turned-down corner flap.
class TomorrowPaperBackground : public QWidget {
public:
    explicit TomorrowPaperBackground(QWidget* parent = nullptr);

    /// The main sheet in a w × h rectangle at the origin; the cut is min(w / 5, 34).
    static QPainterPath foldedPaper(const QSizeF& size);
    /// The flap in its frame, below the diagonal from the top left to the bottom right.
    static QPainterPath paperFold(const QSizeF& size);

    static constexpr qreal foldSide = 34;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zorvik
