#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QEasingCurve>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QList>
#include <QVariant>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QPainter;
class QRectF;
class QTimer;
class QWidget;

namespace zorvik {

/// The entrance animations of the onboarding pictures. A picture paints its
/// parts itself; each part has keyframe tracks of a few properties (opacity,
/// translation, scale, a colour, a width), which the picture reads while it
/// paints. Times are seconds on the animation's own clock; a track holds its
/// first value before it begins and its last after it ends, and a new track
/// of the same part and property replaces the old one. While any track still
/// moves and the owner is shown, the owner repaints about 60 times a second.
class OnboardingDemoAnimation final : public QObject {
    Q_OBJECT
public:
    enum class Property { opacity, translation, scale, color, width };

    /// One keyframe track: values (double, QPointF or QColor) at times,
    /// relative to `origin`; the curve is used for every interval.
    struct Track {
        std::vector<QVariant> values;
        std::vector<double> times;
        double origin = 0;
        QEasingCurve curve;
        /// Repeats for ever, back and forth (a pulse).
        bool autoreverses = false;

        QVariant value(double now) const;
        /// The time at which it stops moving (infinite for a pulse).
        double end() const;
    };

    /// The standard curve of the scenes: control points (0.3, 0) and (0.2, 1).
    static QEasingCurve standardCurve();
    static QEasingCurve bezier(QPointF c1, QPointF c2);

    /// Draws the mouse pointer (an arrow, white with a dark edge) with its tip
    /// at the top left of `rect` (21 × 29 points).
    static void paintPointer(QPainter& painter, const QRectF& rect);

    explicit OnboardingDemoAnimation(QWidget* owner);

    /// Seconds since the animation was made, or the test clock's value.
    double now() const;
    /// Replaces the clock (tests).
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }

    /// Adds a track under (part, property), replacing the one there. Nothing
    /// happens when `times` is empty, its last time is not later than its
    /// first, or the counts differ.
    void keyframes(int part, Property property, std::vector<QVariant> values, std::vector<double> times,
                   double origin, const QEasingCurve& curve = standardCurve());
    /// A translation track, offsets in points.
    void offset(int part, const std::vector<QPointF>& offsets, std::vector<double> times, double origin,
                const QEasingCurve& curve = standardCurve());
    /// Fades and slides `parts` in one after another: opacity 0 to 1 while
    /// rising 8 points into place in 0.38 s, part i starting at delay + i ×
    /// step and invisible until then. Nothing under Reduce Motion.
    void staggerIn(const std::vector<int>& parts, double delay, double step);
    /// The same for child widgets that are not painted parts (buttons in a
    /// layout): each fades in and rises into its place of the moment.
    static void staggerIn(const QList<QWidget*>& widgets, double delay, double step);
    /// Starts (once) or stops a slow opacity pulse, 1 to 0.35 in 0.9 s and
    /// back, for ever. Reduce Motion stops it.
    void setPulsing(int part, bool on);
    bool isPulsing(int part) const;
    /// Removes every track.
    void clear();
    bool hasTrack(int part, Property property) const;
    int trackCount() const { return int(m_tracks.size()); }

    double opacity(int part, double fallback = 1) const;
    QPointF translation(int part) const;
    double scale(int part, double fallback = 1) const;
    QColor color(int part, const QColor& fallback) const;
    double width(int part, double fallback) const;
    /// The current value, or nothing without a track.
    std::optional<QVariant> value(int part, Property property) const;

    /// True while some track still moves.
    bool isRunning() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startFrames();

    QPointer<QWidget> m_owner;
    QElapsedTimer m_elapsed;
    std::function<double()> m_clock;
    std::map<std::pair<int, Property>, Track> m_tracks;
    QTimer* m_frames = nullptr;
};

} // namespace zorvik
