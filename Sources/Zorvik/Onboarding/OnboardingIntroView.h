#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QTimer;

namespace zorvik {

/// The short animation that opens the first-run window: the mascot drops in
/// and lands with a squash, the product name pops in letter by letter under
/// it, the mascot blinks and flies into the page's own header mascot while its
/// colours turn into the header's, then the backdrop fades. 2.04 s in all; a
/// click or any key skips to the end; with Reduce Motion it ends at once.
///
/// The timeline is a fixed table of keyframe tracks in a y-up space (origin
/// at the bottom left, as the numbers read most naturally for a fall),
/// evaluated once per play into 120 samples a second; painting only
/// interpolates between samples.
class OnboardingIntroView final : public QWidget {
    Q_OBJECT
public:
    struct Pose {
        qreal x = 0;
        qreal y = 0;
        qreal scaleX = 1;
        qreal scaleY = 1;
        qreal rotation = 0; ///< radians, counter-clockwise
        qreal offsetY = 0;  ///< points, positive is up
        qreal opacity = 1;
    };
    enum class Channel { x, y, scale, scaleX, scaleY, rotation, offsetY, opacity };
    enum class Easing { settle, fall, release };
    /// The animated parts; letter i is `firstGlyph + i`.
    enum Layer : int { backdrop = 0, glow, flight, rig, leftEye, rightEye, firstGlyph };
    struct Beat {
        double time = 0;
        double value = 0;
    };
    struct Track {
        int layer = rig;
        Channel channel = Channel::opacity;
        std::vector<Beat> beats;
        Easing easing = Easing::settle;
        /// Nothing without beats; the first value before the first beat, the
        /// last after the last, eased in between.
        std::optional<double> value(double t) const;
    };

    static constexpr double handoffSeconds = 1.82;
    static constexpr double finishSeconds = 2.04;
    static constexpr int samplesPerSecond = 120;
    static constexpr int sampleCount = 245; ///< the last sample index
    static constexpr qreal mascotSide = 108;
    static constexpr qreal maximumWordmarkWidth = 500;

    static double ease(Easing easing, double p);
    /// The fixed tracks, then four per letter. `rest` is the mascot's resting
    /// centre, `target` the end rectangle and `height` the view's height, all
    /// in the y-up space.
    static std::vector<Track> timeline(int glyphCount, QPointF rest, const QRectF& target, qreal height);
    /// `rest` with `tracks` applied in order at `t`.
    static Pose pose(const Pose& rest, const std::vector<const Track*>& tracks, double t);
    /// The three colour changes (paper, fold, ink): their blend factor at `t`.
    static double tintFactor(double t);

    /// The first of 44, 42 … 22 points at which the name is at most 500
    /// points wide, else 20.
    static qreal wordmarkPointSize(const QString& wordmark);
    static QFont wordmarkFont(qreal pointSize);
    /// The name's width at `pointSize`: each character's advance with a 0.6
    /// point kern, rounded up, summed.
    static qreal wordmarkWidth(const QString& wordmark, qreal pointSize);
    static QStringList characters(const QString& text);

    OnboardingIntroView(const QString& productName, bool reduceMotion, QWidget* parent = nullptr);
    ~OnboardingIntroView() override;

    /// Plays towards `target` (in window coordinates). `handoff` runs when the
    /// page should show its own mascot, `finished` at the end; each exactly
    /// once. A second call while a play is under way does nothing.
    void play(const QRectF& target, std::function<void()> handoff, std::function<void()> finished);
    /// Skips to the end (a click or key does this).
    void complete();

    bool isPlaying() const { return bool(m_finish); }
    bool hasHandedOff() const { return m_handedOff; }
    QString wordmark() const { return m_wordmark; }
    qreal fontPointSize() const { return m_font.pointSizeF(); }
    qreal lineHeight() const { return m_lineHeight; }
    /// The mascot's resting centre, y-up.
    QPointF restCenter() const;
    /// A part's pose at `t` in the prepared play, y-up (rest pose before play).
    Pose poseAt(int layer, double t) const;
    const std::vector<Track>& tracks() const { return m_tracks; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Glyph {
        QImage image;
        qreal advance = 0;
    };
    void layoutParts();
    void prepare(const QRectF& target);
    Pose restPose(int layer) const;
    double elapsed() const;
    Pose sampled(int layer, double t) const;
    QColor tint(const QColor& from, const QColor& to, double t) const;

    QString m_wordmark;
    QFont m_font;
    qreal m_lineHeight = 0;
    bool m_reduceMotion = false;
    QPointF m_restCenter;
    std::vector<Glyph> m_glyphs;
    std::vector<QPointF> m_glyphCentres;
    std::vector<Track> m_tracks;
    /// Per part: its 246 poses.
    std::vector<std::vector<Pose>> m_samples;
    std::vector<double> m_tintSamples;
    std::function<void()> m_finish;
    std::function<void()> m_handoff;
    bool m_handedOff = false;
    bool m_prepared = false;
    QElapsedTimer m_clock;
    QTimer* m_frames = nullptr;
};

} // namespace zorvik
