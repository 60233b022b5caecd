#include "Onboarding/OnboardingDemoAnimation.h"

#include "Motion.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>
#include <limits>

namespace zorvik {

namespace {

constexpr int kFrameMilliseconds = 16;
constexpr double kPulseSeconds = 0.9;

QVariant interpolate(const QVariant& a, const QVariant& b, double f)
{
    if (a.typeId() == QMetaType::QPointF) {
        const QPointF p = a.toPointF();
        const QPointF q = b.toPointF();
        return QPointF(p.x() + (q.x() - p.x()) * f, p.y() + (q.y() - p.y()) * f);
    }
    if (a.typeId() == QMetaType::QColor) {
        const QColor p = a.value<QColor>().toRgb();
        const QColor q = b.value<QColor>().toRgb();
        return QColor::fromRgbF(float(p.redF() + (q.redF() - p.redF()) * f), float(p.greenF() + (q.greenF() - p.greenF()) * f),
                                float(p.blueF() + (q.blueF() - p.blueF()) * f),
                                float(p.alphaF() + (q.alphaF() - p.alphaF()) * f));
    }
    const double x = a.toDouble();
    return x + (b.toDouble() - x) * f;
}

} // namespace

QVariant OnboardingDemoAnimation::Track::value(double now) const
{
    if (values.empty() || times.size() != values.size())
        return {};
    const double first = times.front();
    const double last = times.back();
    double t = now - origin;
    if (autoreverses && t > first) {
        // Back and forth over [first, last] for ever.
        const double span = last - first;
        const double cycle = std::fmod(t - first, 2 * span);
        t = first + (cycle <= span ? cycle : 2 * span - cycle);
    }
    if (t <= first)
        return values.front();
    if (t >= last)
        return values.back();
    size_t j = 1;
    while (j < times.size() && times[j] <= t)
        ++j;
    const double a = times[j - 1];
    const double b = times[j];
    if (!(b > a))
        return values[j];
    const double p = std::clamp((t - a) / (b - a), 0.0, 1.0);
    return interpolate(values[j - 1], values[j], curve.valueForProgress(p));
}

double OnboardingDemoAnimation::Track::end() const
{
    if (autoreverses)
        return std::numeric_limits<double>::infinity();
    return times.empty() ? origin : origin + times.back();
}

QEasingCurve OnboardingDemoAnimation::bezier(QPointF c1, QPointF c2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return curve;
}

void OnboardingDemoAnimation::paintPointer(QPainter& painter, const QRectF& rect)
{
    // The classic arrow in a 12 × 19 unit box, scaled to the rect.
    static const QPainterPath arrow = [] {
        QPainterPath path;
        path.moveTo(0, 0);
        path.lineTo(0, 16);
        path.lineTo(4, 12.5);
        path.lineTo(6.8, 18.6);
        path.lineTo(9.2, 17.6);
        path.lineTo(6.5, 11.6);
        path.lineTo(11.5, 11.6);
        path.closeSubpath();
        return path;
    }();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.topLeft() + QPointF(1, 1));
    const qreal k = std::min((rect.width() - 2) / 12.0, (rect.height() - 2) / 19.0);
    painter.scale(k, k);
    painter.setPen(QPen(QColor(0, 0, 0, 220), 1.0 / k * 1.2));
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
    painter.restore();
}

QEasingCurve OnboardingDemoAnimation::standardCurve() { return bezier(QPointF(0.3, 0), QPointF(0.2, 1)); }

OnboardingDemoAnimation::OnboardingDemoAnimation(QWidget* owner) : QObject(owner), m_owner(owner)
{
    m_elapsed.start();
    m_frames = new QTimer(this);
    m_frames->setTimerType(Qt::PreciseTimer);
    m_frames->setInterval(kFrameMilliseconds);
    connect(m_frames, &QTimer::timeout, this, [this] {
        // A hidden picture needs no frames; showing it again resumes them.
        if (m_owner && m_owner->isVisible())
            m_owner->update(); // also the resting frame after the last track ended
        if (!m_owner || !m_owner->isVisible() || !isRunning())
            m_frames->stop();
    });
    if (owner)
        owner->installEventFilter(this);
}

bool OnboardingDemoAnimation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_owner && event->type() == QEvent::Show && isRunning())
        startFrames();
    return QObject::eventFilter(watched, event);
}

double OnboardingDemoAnimation::now() const { return m_clock ? m_clock() : m_elapsed.nsecsElapsed() / 1e9; }

void OnboardingDemoAnimation::keyframes(int part, Property property, std::vector<QVariant> values,
                                        std::vector<double> times, double origin, const QEasingCurve& curve)
{
    if (times.empty() || !(times.back() > times.front()) || values.size() != times.size())
        return;
    Track track;
    track.values = std::move(values);
    track.times = std::move(times);
    track.origin = origin;
    track.curve = curve;
    m_tracks[{ part, property }] = std::move(track);
    startFrames();
}

void OnboardingDemoAnimation::offset(int part, const std::vector<QPointF>& offsets, std::vector<double> times,
                                     double origin, const QEasingCurve& curve)
{
    std::vector<QVariant> values;
    values.reserve(offsets.size());
    for (const QPointF& point : offsets)
        values.emplace_back(point);
    keyframes(part, Property::translation, std::move(values), std::move(times), origin, curve);
}

void OnboardingDemoAnimation::staggerIn(const std::vector<int>& parts, double delay, double step)
{
    if (!Motion::allowsMotion())
        return;
    const double t0 = now();
    const QEasingCurve curve = bezier(QPointF(0.2, 0.8), QPointF(0.2, 1));
    for (size_t i = 0; i < parts.size(); ++i) {
        const double begin = delay + double(i) * step;
        keyframes(parts[i], Property::opacity, { 0.0, 1.0 }, { begin, begin + 0.38 }, t0, curve);
        offset(parts[i], { QPointF(0, 8), QPointF(0, 0) }, { begin, begin + 0.38 }, t0, curve);
    }
}

void OnboardingDemoAnimation::staggerIn(const QList<QWidget*>& widgets, double delay, double step)
{
    if (!Motion::allowsMotion())
        return;
    const QEasingCurve curve = bezier(QPointF(0.2, 0.8), QPointF(0.2, 1));
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        QWidget* widget = widgets[i];
        if (!widget)
            continue;
        // A run still going ends first, so the rest place is the real one.
        for (auto* running : widget->findChildren<QVariantAnimation*>(QStringLiteral("staggerIn"), Qt::FindDirectChildrenOnly)) {
            running->setCurrentTime(running->duration());
            running->setObjectName(QString());
            running->deleteLater();
        }
        Motion::setAlpha(widget, 0);
        auto* rise = new QVariantAnimation(widget);
        rise->setObjectName(QStringLiteral("staggerIn"));
        rise->setStartValue(0.0);
        rise->setEndValue(1.0);
        rise->setDuration(380);
        rise->setEasingCurve(curve);
        const QPoint rest = widget->pos();
        QPointer<QWidget> target(widget);
        connect(rise, &QVariantAnimation::valueChanged, widget, [target, rest](const QVariant& value) {
            if (!target)
                return;
            const qreal p = value.toReal();
            Motion::setAlpha(target, p);
            target->move(rest.x(), qRound(rest.y() + 8 * (1 - p)));
        });
        connect(rise, &QVariantAnimation::finished, widget, [target, rest] {
            if (!target)
                return;
            Motion::setAlpha(target, 1);
            target->move(rest);
        });
        const int wait = int((delay + double(i) * step) * 1000);
        QTimer::singleShot(wait, rise, [rise] { rise->start(QAbstractAnimation::DeleteWhenStopped); });
    }
}

void OnboardingDemoAnimation::setPulsing(int part, bool on)
{
    const auto key = std::make_pair(part, Property::opacity);
    if (on && Motion::allowsMotion()) {
        auto found = m_tracks.find(key);
        if (found != m_tracks.end() && found->second.autoreverses)
            return;
        Track pulse;
        pulse.values = { 1.0, 0.35 };
        pulse.times = { 0, kPulseSeconds };
        pulse.origin = now();
        pulse.curve = QEasingCurve(QEasingCurve::InOutQuad);
        pulse.autoreverses = true;
        m_tracks[key] = std::move(pulse);
        startFrames();
        return;
    }
    auto found = m_tracks.find(key);
    if (found != m_tracks.end() && found->second.autoreverses) {
        m_tracks.erase(found);
        if (m_owner)
            m_owner->update();
    }
}

bool OnboardingDemoAnimation::isPulsing(int part) const
{
    auto found = m_tracks.find({ part, Property::opacity });
    return found != m_tracks.end() && found->second.autoreverses;
}

void OnboardingDemoAnimation::clear()
{
    m_tracks.clear();
    m_frames->stop();
    if (m_owner)
        m_owner->update();
}

bool OnboardingDemoAnimation::hasTrack(int part, Property property) const
{
    return m_tracks.count({ part, property }) > 0;
}

std::optional<QVariant> OnboardingDemoAnimation::value(int part, Property property) const
{
    auto found = m_tracks.find({ part, property });
    if (found == m_tracks.end())
        return std::nullopt;
    return found->second.value(now());
}

double OnboardingDemoAnimation::opacity(int part, double fallback) const
{
    const auto v = value(part, Property::opacity);
    return v ? v->toDouble() : fallback;
}

QPointF OnboardingDemoAnimation::translation(int part) const
{
    const auto v = value(part, Property::translation);
    return v ? v->toPointF() : QPointF();
}

double OnboardingDemoAnimation::scale(int part, double fallback) const
{
    const auto v = value(part, Property::scale);
    return v ? v->toDouble() : fallback;
}

QColor OnboardingDemoAnimation::color(int part, const QColor& fallback) const
{
    const auto v = value(part, Property::color);
    return v ? v->value<QColor>() : fallback;
}

double OnboardingDemoAnimation::width(int part, double fallback) const
{
    const auto v = value(part, Property::width);
    return v ? v->toDouble() : fallback;
}

bool OnboardingDemoAnimation::isRunning() const
{
    const double t = now();
    for (const auto& [key, track] : m_tracks)
        if (track.end() > t)
            return true;
    return false;
}

void OnboardingDemoAnimation::startFrames()
{
    if (!m_frames->isActive() && Motion::allowsMotion())
        m_frames->start();
    if (m_owner)
        m_owner->update();
}

} // namespace zorvik
