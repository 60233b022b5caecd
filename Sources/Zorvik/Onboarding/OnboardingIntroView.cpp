#include "Onboarding/OnboardingIntroView.h"

#include "AppEnvironment.h"
#include "KitAccessibility.h"
#include "PaperSpiritGeometry.h"
#include "Theme.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace zorvik {

namespace {

constexpr qreal kKern = 0.6;
constexpr qreal kGap = 20;
constexpr qreal kGlowSide = 2.6 * OnboardingIntroView::mascotSide;
constexpr int kTintSteps = 24;
constexpr int kFrameMilliseconds = 16;

// The mascot's palettes: as it lands, and as the page's header shows it.
const QColor kPaper(252, 248, 239);
const QColor kFold(232, 186, 115);
const QColor kInk(48, 42, 35);
const QColor kHeaderPaper(40, 37, 33);
const QColor kHeaderFold(229, 182, 111);
const QColor kHeaderInk(248, 241, 228);

using Channel = OnboardingIntroView::Channel;
using Easing = OnboardingIntroView::Easing;
using Track = OnboardingIntroView::Track;

Track track(int layer, Channel channel, Easing easing, std::vector<OnboardingIntroView::Beat> beats)
{
    return Track { layer, channel, std::move(beats), easing };
}

const Track& tintTrack()
{
    static const Track built = track(OnboardingIntroView::rig, Channel::opacity, Easing::settle,
                                     { { 0, 0 }, { 1.415, 0 }, { 1.82, 1 } });
    return built;
}

QColor blend(const QColor& from, const QColor& to, double f)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f), float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * f));
}

OnboardingIntroView::Pose mix(const OnboardingIntroView::Pose& a, const OnboardingIntroView::Pose& b, qreal f)
{
    auto lerp = [f](qreal x, qreal y) { return x + (y - x) * f; };
    return { lerp(a.x, b.x),           lerp(a.y, b.y),           lerp(a.scaleX, b.scaleX), lerp(a.scaleY, b.scaleY),
             lerp(a.rotation, b.rotation), lerp(a.offsetY, b.offsetY), lerp(a.opacity, b.opacity) };
}

/// Applies a pose's rotation, scale and upward offset to a painter in the
/// y-down space: the offset is taken in the rotated and scaled frame.
void transform(QPainter& painter, const OnboardingIntroView::Pose& pose)
{
    painter.rotate(-pose.rotation * 180.0 / std::numbers::pi);
    painter.scale(pose.scaleX, pose.scaleY);
    painter.translate(0, -pose.offsetY);
}

} // namespace

std::optional<double> OnboardingIntroView::Track::value(double t) const
{
    if (beats.empty())
        return std::nullopt;
    if (t <= beats.front().time)
        return beats.front().value;
    if (t >= beats.back().time)
        return beats.back().value;
    size_t j = 1;
    while (j < beats.size() && !(beats[j].time > t))
        ++j;
    if (j == beats.size())
        j = 1; // only beats out of order get here
    const Beat& a = beats[j - 1];
    const Beat& b = beats[j];
    if (!(b.time > a.time))
        return b.value;
    const double p = std::clamp((t - a.time) / (b.time - a.time), 0.0, 1.0);
    return a.value + (b.value - a.value) * ease(easing, p);
}

double OnboardingIntroView::ease(Easing easing, double p)
{
    switch (easing) {
    case Easing::settle:
        return 1.0 - (1.0 - 0.35 * p) * std::pow(1.0 - p, 3.2);
    case Easing::fall:
        return p * p;
    case Easing::release:
        return 1.0 - std::pow(1.0 - p, 2.2);
    }
    return p;
}

std::vector<Track> OnboardingIntroView::timeline(int glyphCount, QPointF R, const QRectF& T, qreal H)
{
    const double side = mascotSide;
    std::vector<Track> tracks {
        track(rig, Channel::offsetY, Easing::fall, { { 0, 0.62 * H }, { 0.42, 0 } }),
        track(rig, Channel::rotation, Easing::settle, { { 0, -0.1 }, { 0.42, 0.02 }, { 0.62, 0 } }),
        track(rig, Channel::scaleY, Easing::settle, { { 0, 1.22 }, { 0.42, 1 } }),
        track(rig, Channel::opacity, Easing::settle, { { 0, 0 }, { 0.08, 1 } }),
        track(rig, Channel::scaleX, Easing::settle,
              { { 0, 1 }, { 0.42, 1 }, { 0.49, 1.18 }, { 0.59, 0.96 }, { 0.69, 1.03 }, { 0.84, 1 } }),
        track(rig, Channel::scaleY, Easing::settle,
              { { 0, 1 }, { 0.42, 1 }, { 0.49, 0.8 }, { 0.59, 1.06 }, { 0.69, 0.98 }, { 0.84, 1 } }),
        track(glow, Channel::scale, Easing::settle, { { 0, 0.92 }, { 0.42, 1 }, { 0.5, 1.07 }, { 0.76, 1 } }),
        track(rig, Channel::rotation, Easing::settle, { { 1.0, 0 }, { 1.1, 0.06 }, { 1.24, 0 } }),
        track(rig, Channel::scaleY, Easing::release, { { 1.14, 1 }, { 1.22, 0.86 }, { 1.28, 1.06 }, { 1.42, 1 } }),
        track(rig, Channel::scaleX, Easing::release, { { 1.14, 1 }, { 1.22, 1.1 }, { 1.28, 0.94 }, { 1.42, 1 } }),
        track(flight, Channel::y, Easing::settle,
              { { 1.28, R.y() }, { 1.577, (R.y() + T.center().y()) / 2 + 16 }, { 1.82, T.center().y() } }),
        track(flight, Channel::x, Easing::settle,
              { { 1.28, R.x() }, { 1.577, T.center().x() }, { 1.82, T.center().x() } }),
        track(flight, Channel::scale, Easing::settle,
              { { 1.28, 1 }, { 1.55, 1.06 * T.width() / side }, { 1.82, T.width() / side } }),
        track(rig, Channel::rotation, Easing::settle, { { 1.28, 0 }, { 1.48, -0.1 }, { 1.82, 0 } }),
        track(glow, Channel::opacity, Easing::settle, { { 1.28, 1 }, { 1.56, 0 } }),
        track(backdrop, Channel::opacity, Easing::release, { { 0, 1 }, { 1.82, 1 }, { 2.04, 0 } }),
        track(leftEye, Channel::scaleY, Easing::settle, { { 0, 1 }, { 1.0, 1 }, { 1.07, 0.06 }, { 1.15, 1 } }),
        track(rightEye, Channel::scaleY, Easing::settle, { { 0, 1 }, { 1.0, 1 }, { 1.07, 0.06 }, { 1.15, 1 } }),
    };
    for (int i = 0; i < glyphCount; ++i) {
        const double s = 0.52 + 0.05 * i;
        const double e = 1.18 + 0.025 * i;
        const int layer = firstGlyph + i;
        tracks.push_back(track(layer, Channel::opacity, Easing::settle,
                               { { 0, 0 }, { s, 0 }, { s + 0.09, 1 }, { e, 1 }, { e + 0.16, 0 } }));
        tracks.push_back(track(layer, Channel::scale, Easing::settle,
                               { { s, 0.34 }, { s + 0.22, 1.14 }, { s + 0.32, 0.97 }, { s + 0.40, 1 } }));
        tracks.push_back(track(layer, Channel::offsetY, Easing::release, { { s, 18 }, { s + 0.40, 0 }, { e, 0 }, { e + 0.16, -8 } }));
        tracks.push_back(track(layer, Channel::rotation, Easing::settle, { { s, -0.12 }, { s + 0.24, 0.03 }, { s + 0.40, 0 } }));
    }
    return tracks;
}

OnboardingIntroView::Pose OnboardingIntroView::pose(const Pose& rest, const std::vector<const Track*>& tracks, double t)
{
    Pose result = rest;
    for (const Track* track : tracks) {
        const std::optional<double> v = track->value(t);
        if (!v)
            continue;
        switch (track->channel) {
        case Channel::x: result.x = *v; break;
        case Channel::y: result.y = *v; break;
        case Channel::scale:
            result.scaleX *= *v;
            result.scaleY *= *v;
            break;
        case Channel::scaleX: result.scaleX *= *v; break;
        case Channel::scaleY: result.scaleY *= *v; break;
        case Channel::rotation: result.rotation += *v; break;
        case Channel::offsetY: result.offsetY += *v; break;
        case Channel::opacity: result.opacity *= *v; break;
        }
    }
    return result;
}

double OnboardingIntroView::tintFactor(double t) { return tintTrack().value(t).value_or(0); }

QFont OnboardingIntroView::wordmarkFont(qreal pointSize)
{
    // The desktop has no rounded system design; the plain bold face stands in.
    QFont font = Theme::font(pointSize, QFont::Bold);
    return font;
}

QStringList OnboardingIntroView::characters(const QString& text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() != -1) {
        const qsizetype end = finder.position();
        if (end > start)
            result.append(text.mid(start, end - start));
        start = end;
    }
    return result;
}

qreal OnboardingIntroView::wordmarkWidth(const QString& wordmark, qreal pointSize)
{
    const QFontMetricsF metrics(wordmarkFont(pointSize));
    qreal width = 0;
    for (const QString& character : characters(wordmark))
        width += std::ceil(metrics.horizontalAdvance(character) + kKern);
    return width;
}

qreal OnboardingIntroView::wordmarkPointSize(const QString& wordmark)
{
    for (int size = 44; size >= 22; size -= 2)
        if (wordmarkWidth(wordmark, size) <= maximumWordmarkWidth)
            return size;
    return 20;
}

OnboardingIntroView::OnboardingIntroView(const QString& productName, bool reduceMotion, QWidget* parent)
    : QWidget(parent)
    , m_wordmark(AppEnvironment::resolveProductName(productName))
    , m_reduceMotion(reduceMotion)
{
    KitAccessibility::hide(*this);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_font = wordmarkFont(wordmarkPointSize(m_wordmark));
    const QFontMetricsF metrics(m_font);
    m_lineHeight = std::ceil(metrics.ascent() + metrics.descent());

    for (const QString& character : characters(m_wordmark)) {
        Glyph glyph;
        glyph.advance = std::ceil(metrics.horizontalAdvance(character) + kKern);
        // Each letter is drawn once, at three times its size.
        QImage image(QSize(int(std::ceil(3 * glyph.advance)), int(std::ceil(3 * m_lineHeight))),
                     QImage::Format_ARGB32_Premultiplied);
        if (!image.isNull()) {
            image.setDevicePixelRatio(3);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::TextAntialiasing);
            painter.setFont(m_font);
            painter.setPen(Theme::text());
            painter.drawText(QPointF(0, metrics.ascent()), character);
        }
        glyph.image = image;
        m_glyphs.push_back(std::move(glyph));
    }
    m_glyphCentres.resize(m_glyphs.size());

    m_frames = new QTimer(this);
    m_frames->setTimerType(Qt::PreciseTimer);
    m_frames->setInterval(kFrameMilliseconds);
    connect(m_frames, &QTimer::timeout, this, [this] { update(); });
    layoutParts();
}

OnboardingIntroView::~OnboardingIntroView() = default;

void OnboardingIntroView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

QPointF OnboardingIntroView::restCenter() const
{
    // The line, a 20-point gap and the mascot, centred; never below the edge.
    const qreal h = m_lineHeight;
    const qreal b = std::max<qreal>(0, (height() - (h + mascotSide + kGap)) / 2);
    return QPointF(width() / 2.0, b + h + kGap + mascotSide / 2);
}

void OnboardingIntroView::layoutParts()
{
    const qreal h = m_lineHeight;
    qreal W = 0;
    for (const Glyph& glyph : m_glyphs)
        W += glyph.advance;
    const qreal b = std::max<qreal>(0, (height() - (h + mascotSide + kGap)) / 2);
    const qreal midX = width() / 2.0;
    m_restCenter = restCenter();
    qreal x = midX - W / 2;
    for (size_t i = 0; i < m_glyphs.size(); ++i) {
        m_glyphCentres[i] = QPointF(x + m_glyphs[i].advance / 2, b + h / 2);
        x += m_glyphs[i].advance;
    }
}

OnboardingIntroView::Pose OnboardingIntroView::restPose(int layer) const
{
    Pose rest;
    switch (layer) {
    case backdrop: rest.x = width() / 2.0; rest.y = height() / 2.0; break;
    case glow:
    case flight: rest.x = m_restCenter.x(); rest.y = m_restCenter.y(); break;
    case rig: rest.x = mascotSide / 2; break;
    case leftEye:
    case rightEye: break;
    default: {
        const size_t i = size_t(layer - firstGlyph);
        if (i < m_glyphCentres.size()) {
            rest.x = m_glyphCentres[i].x();
            rest.y = m_glyphCentres[i].y();
        }
    }
    }
    return rest;
}

void OnboardingIntroView::prepare(const QRectF& target)
{
    layoutParts();
    const QPointF topLeft = mapFrom(window(), target.topLeft().toPoint()) + (target.topLeft() - target.topLeft().toPoint());
    // Into the y-up space.
    const QRectF local(QPointF(topLeft.x(), height() - topLeft.y() - target.height()), target.size());
    m_tracks = timeline(int(m_glyphs.size()), m_restCenter, local, height());

    const int layers = firstGlyph + int(m_glyphs.size());
    m_samples.assign(size_t(layers), {});
    std::vector<std::vector<const Track*>> byLayer(static_cast<size_t>(layers));
    for (const Track& track : m_tracks)
        byLayer[size_t(track.layer)].push_back(&track);
    for (int layer = 0; layer < layers; ++layer) {
        auto& samples = m_samples[size_t(layer)];
        samples.reserve(sampleCount + 1);
        const Pose rest = restPose(layer);
        for (int i = 0; i <= sampleCount; ++i)
            samples.push_back(pose(rest, byLayer[size_t(layer)], double(i) / samplesPerSecond));
    }
    m_tintSamples.clear();
    for (int i = 0; i <= kTintSteps; ++i)
        m_tintSamples.push_back(tintFactor(i * finishSeconds / kTintSteps));
    m_prepared = true;
}

OnboardingIntroView::Pose OnboardingIntroView::poseAt(int layer, double t) const
{
    if (!m_prepared || layer < 0 || size_t(layer) >= m_samples.size())
        return restPose(layer);
    std::vector<const Track*> tracks;
    for (const Track& track : m_tracks)
        if (track.layer == layer)
            tracks.push_back(&track);
    return pose(restPose(layer), tracks, t);
}

OnboardingIntroView::Pose OnboardingIntroView::sampled(int layer, double t) const
{
    if (!m_prepared || size_t(layer) >= m_samples.size())
        return restPose(layer);
    const auto& samples = m_samples[size_t(layer)];
    const double at = std::clamp(t * samplesPerSecond, 0.0, double(sampleCount));
    const int i = int(std::floor(at));
    if (i >= sampleCount)
        return samples.back();
    return mix(samples[size_t(i)], samples[size_t(i + 1)], at - i);
}

QColor OnboardingIntroView::tint(const QColor& from, const QColor& to, double t) const
{
    if (m_tintSamples.empty())
        return from;
    const double at = std::clamp(t / finishSeconds * kTintSteps, 0.0, double(kTintSteps));
    const int i = std::min(int(std::floor(at)), kTintSteps - 1);
    const double f = m_tintSamples[size_t(i)] + (m_tintSamples[size_t(i + 1)] - m_tintSamples[size_t(i)]) * (at - i);
    return blend(from, to, f);
}

double OnboardingIntroView::elapsed() const { return m_clock.isValid() ? m_clock.nsecsElapsed() / 1e9 : 0.0; }

void OnboardingIntroView::play(const QRectF& target, std::function<void()> handoff, std::function<void()> finished)
{
    if (m_finish)
        return;
    // A play without a finish callback still counts as under way.
    m_finish = finished ? std::move(finished) : [] { };
    m_handoff = std::move(handoff);
    if (m_reduceMotion) {
        complete();
        return;
    }
    prepare(target);
    m_handedOff = false;
    m_clock.start();
    m_frames->start();
    setFocus(Qt::OtherFocusReason);
    update();
    QTimer::singleShot(int(handoffSeconds * 1000), this, [this] {
        if (m_handedOff)
            return;
        m_handedOff = true;
        if (m_handoff)
            m_handoff();
    });
    QTimer::singleShot(int(finishSeconds * 1000), this, [this] { complete(); });
}

void OnboardingIntroView::complete()
{
    if (!m_finish)
        return;
    std::function<void()> finish = std::move(m_finish);
    m_finish = nullptr;
    if (!m_handedOff) {
        m_handedOff = true;
        if (m_handoff)
            m_handoff();
    }
    m_frames->stop();
    hide();
    if (parentWidget())
        setParent(nullptr);
    finish();
    deleteLater();
}

void OnboardingIntroView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    complete();
}

void OnboardingIntroView::keyPressEvent(QKeyEvent* event)
{
    event->accept();
    complete();
}

void OnboardingIntroView::paintEvent(QPaintEvent*)
{
    const double t = elapsed();
    const qreal H = height();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const Pose backdropPose = sampled(backdrop, t);
    painter.setOpacity(std::clamp<qreal>(backdropPose.opacity, 0, 1));
    QColor backdropColour = Theme::Surface::background();
    backdropColour.setAlphaF(1); // opaque: the page must not show through
    painter.fillRect(rect(), backdropColour);

    // The halo behind the landed mascot.
    const Pose glowPose = sampled(glow, t);
    if (glowPose.opacity > 0) {
        painter.save();
        painter.setOpacity(std::clamp<qreal>(glowPose.opacity, 0, 1));
        painter.translate(glowPose.x, H - glowPose.y);
        transform(painter, glowPose);
        QRadialGradient gradient(QPointF(0, 0), kGlowSide / 2);
        gradient.setColorAt(0, Theme::withAlpha(Theme::amber(), 0.2));
        gradient.setColorAt(1, Theme::withAlpha(Theme::amber(), 0));
        painter.fillRect(QRectF(-kGlowSide / 2, -kGlowSide / 2, kGlowSide, kGlowSide), gradient);
        painter.restore();
    }

    // The mascot: the flight box, its rig about the feet, the design space.
    const Pose flightPose = sampled(flight, t);
    const Pose rigPose = sampled(rig, t);
    if (rigPose.opacity > 0) {
        painter.save();
        painter.setOpacity(std::clamp<qreal>(rigPose.opacity * flightPose.opacity, 0, 1));
        painter.translate(flightPose.x, H - flightPose.y);
        transform(painter, flightPose);
        painter.translate(0, mascotSide / 2);
        transform(painter, rigPose);
        painter.translate(0, -mascotSide / 2);
        const qreal k = mascotSide / PaperSpiritGeometry::designSize;
        painter.scale(k, k);
        painter.translate(-PaperSpiritGeometry::designSize / 2, -PaperSpiritGeometry::designSize / 2);
        static const QPainterPath paper = PaperSpiritGeometry::paper();
        static const QPainterPath fold = PaperSpiritGeometry::fold();
        static const QPainterPath ink = PaperSpiritGeometry::ink();
        static const QPainterPath eyes[] = { PaperSpiritGeometry::leftEye(), PaperSpiritGeometry::rightEye() };
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint(kPaper, kHeaderPaper, t));
        painter.drawPath(paper);
        painter.setBrush(tint(kFold, kHeaderFold, t));
        painter.drawPath(fold);
        // The eyes turn with the outline, as the header mascot draws them.
        const QColor inkNow = tint(kInk, kHeaderInk, t);
        painter.setBrush(inkNow);
        painter.drawPath(ink);
        for (int e = 0; e < 2; ++e) {
            const Pose eyePose = sampled(leftEye + e, t);
            const QPointF centre = eyes[e].boundingRect().center();
            painter.save();
            painter.translate(centre);
            painter.scale(1, eyePose.scaleY);
            painter.translate(-centre);
            painter.drawPath(eyes[e]);
            painter.restore();
        }
        painter.restore();
    }

    // The letters.
    for (size_t i = 0; i < m_glyphs.size(); ++i) {
        const Pose glyphPose = sampled(firstGlyph + int(i), t);
        if (glyphPose.opacity <= 0 || m_glyphs[i].image.isNull())
            continue;
        painter.save();
        painter.setOpacity(std::clamp<qreal>(glyphPose.opacity, 0, 1));
        painter.translate(glyphPose.x, H - glyphPose.y);
        transform(painter, glyphPose);
        const qreal w = m_glyphs[i].advance;
        painter.drawImage(QRectF(-w / 2, -m_lineHeight / 2, w, m_lineHeight), m_glyphs[i].image);
        painter.restore();
    }
}

} // namespace zorvik
