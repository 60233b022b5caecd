#pragma once

#include "CaptureCoverage.h"
#include "DayCalendar.h"

#include <QWidget>

class QLabel;

namespace zorvik {

/// The timeline row of one recording gap: its caption ("13:40–15:20 ·
/// Paused") in the content column and a break mark where the rail would run.
class TimelineGapCell : public QWidget {
    Q_OBJECT
public:
    explicit TimelineGapCell(QWidget* parent = nullptr);

    void configure(const CaptureCoverage::Gap& gap, const DayCalendar& calendar = DayCalendar::system());
    /// The row height at `width`: the caption's height plus 12 above and below.
    int rowHeight(int width) const;
    QLabel* caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* m_caption;
};

} // namespace zorvik
