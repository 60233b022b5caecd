#pragma once

#include "HourlyCaptureGap.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QVariantAnimation;

namespace zorvik {

class HourlyActivityBar;

/// The strip of 24 bars, one per hour of the selected day, with hour ticks
/// below. A bar's fill grows with the square root of the hour's events
/// relative to the busiest hour; recording gaps show as an amber hatched band
/// over the unrecorded part of the hour. Clicking an hour with events or gaps
/// asks the host to jump there; the chosen hour stays amber.
class HourlyActivityView : public QWidget {
    Q_OBJECT
public:
    explicit HourlyActivityView(QWidget* parent = nullptr);

    /// Asked when an enabled bar is clicked or toggled; true accepts the selection.
    std::function<bool(int hour)> onSelectHour;

    /// New values for the day: counts per hour (negative as 0, missing hours
    /// as 0, extra entries ignored) and the gap pieces of each hour, cut with
    /// `calendar`, whose zone the gap times in the tooltips are given in.
    void update(const QList<int>& hourlyEventCounts, const QList<QList<HourlyCaptureGap>>& gapBuckets,
                const DayCalendar& calendar);
    /// Selects an hour (or none; out of range means none) from the host side.
    void highlight(std::optional<int> hour);

    std::optional<int> selectedHour() const { return m_selectedHour; }
    const std::array<int, 24>& hourlyEventCounts() const { return m_counts; }
    HourlyActivityBar* bar(int hour) const { return m_bars.at(hour); }
    QLabel* tick(int index) const { return m_ticks.at(index); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class HourlyActivityBar;
    void layoutBars();
    void selectHour(HourlyActivityBar* bar);
    void syncBars(bool animated);

    std::array<int, 24> m_counts{};
    std::optional<int> m_selectedHour;
    std::array<HourlyActivityBar*, 24> m_bars{};
    std::array<QList<HourlyCaptureGap>, 24> m_gapBuckets;
    std::array<QLabel*, 5> m_ticks{};
};

/// One hour's bar: a checkable button whose checked state is the highlight.
/// Only the view sets that state; any other change of it (a click, a key,
/// assistive technology's toggle) asks the view to select the hour.
class HourlyActivityBar : public QAbstractButton {
    Q_OBJECT
public:
    HourlyActivityBar(int hour, HourlyActivityView* view);

    int hour() const { return m_hour; }
    int count() const { return m_count; }
    const QList<HourlyCaptureGap>& gaps() const { return m_gaps; }
    double intensity() const { return m_intensity; }

    /// New values for the hour, animated after `delay` seconds; the gap
    /// times read in `calendar`'s zone.
    void update(int count, const QList<HourlyCaptureGap>& gaps, int peak, double delay, const DayCalendar& calendar);
    /// The colour for the current state.
    QColor fillColor() const;
    /// Where the fill goes at the current size.
    QRectF targetFill() const;
    /// The fill as it shows now (mid-animation too).
    QRectF shownFill() const { return m_fill; }
    QColor shownColor() const { return m_color; }
    /// The gap rectangles and hatch lines at the current size.
    QList<QRectF> gapRectangles() const;
    QList<QLineF> hatchLines() const;
    /// Sets the fill colour for the current state, optionally animated.
    void applyFillColor(bool animated);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply(bool animated, double delay);
    void animateColor(const QColor& from, double delay);

    int m_hour;
    QPointer<HourlyActivityView> m_view;
    int m_count = 0;
    QList<HourlyCaptureGap> m_gaps;
    double m_intensity = 0;
    bool m_placed = false;
    QRectF m_fill;
    QColor m_color;
    QPointer<QVariantAnimation> m_geometryAnimation;
    QPointer<QVariantAnimation> m_colorAnimation;
};

} // namespace zorvik
