#include "Motion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPropertyAnimation>
#include <QStandardPaths>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

namespace zorvik {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString portalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString interfaceGroup = QStringLiteral("org.gnome.desktop.interface");
const QString animationsKey = QStringLiteral("enable-animations");

constexpr const char* alphaProperty = "zorvikAlpha";
constexpr const char* alphaEffectName = "zorvik-alpha";
constexpr const char* fadeAnimationName = "fade";
constexpr const char* borderAnimationName = "borderColor";
constexpr const char* slideAnimationName = "slide";

/// Shows the widget's alpha and, while it slides, draws it lowered by a share
/// of its height.
class AlphaEffect final : public QGraphicsOpacityEffect {
    Q_OBJECT
    Q_PROPERTY(qreal slide READ slide WRITE setSlide)
public:
    using QGraphicsOpacityEffect::QGraphicsOpacityEffect;

    qreal slide() const { return m_slide; }
    void setSlide(qreal slide)
    {
        if (slide == m_slide)
            return;
        m_slide = slide;
        updateBoundingRect();
        update();
    }

protected:
    QRectF boundingRectFor(const QRectF& rect) const override
    {
        return m_slide == 0 ? rect : rect.united(rect.translated(0, m_slide * rect.height()));
    }
    void draw(QPainter* painter) override
    {
        if (m_slide == 0) {
            QGraphicsOpacityEffect::draw(painter);
            return;
        }
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
        if (pixmap.isNull())
            return;
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const qreal lowered = m_slide * sourceBoundingRect(Qt::LogicalCoordinates).height() * ratio;
        painter->save();
        painter->setOpacity(opacity());
        painter->setWorldTransform(QTransform());
        painter->drawPixmap(QPointF(offset) + QPointF(0, lowered), pixmap);
        painter->restore();
    }

private:
    qreal m_slide = 0;
};

std::optional<bool> parseBoolean(const QByteArray& raw)
{
    const QByteArray value = raw.trimmed().toLower();
    if (value == "1" || value == "true" || value == "yes" || value == "on")
        return true;
    if (value == "0" || value == "false" || value == "no" || value == "off")
        return false;
    return std::nullopt;
}

// A portal value arrives as a variant, possibly wrapped once more in a variant.
std::optional<bool> booleanFromVariant(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return std::nullopt;
}

QGraphicsOpacityEffect* alphaEffect(const QWidget* widget)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (effect && effect->objectName() == QLatin1String(alphaEffectName))
        return effect;
    return nullptr;
}

// The effect that shows the widget's alpha; created on demand. Null when the
// widget already carries a graphics effect of its own.
QGraphicsOpacityEffect* ensureAlphaEffect(QWidget* widget)
{
    if (auto* effect = alphaEffect(widget))
        return effect;
    if (widget->graphicsEffect())
        return nullptr;
    auto* effect = new AlphaEffect(widget);
    effect->setObjectName(QLatin1String(alphaEffectName));
    effect->setOpacity(Motion::alpha(widget));
    widget->setGraphicsEffect(effect);
    return effect;
}

void dropEffectWhenOpaque(QWidget* widget)
{
    auto* effect = alphaEffect(widget);
    if (!effect || Motion::alpha(widget) < 1.0 || effect->findChild<QAbstractAnimation*>(QLatin1String(fadeAnimationName))
        || effect->findChild<QAbstractAnimation*>(QLatin1String(slideAnimationName)))
        return;
    widget->setGraphicsEffect(nullptr);
}

void stopFade(QWidget* widget)
{
    if (auto* effect = alphaEffect(widget)) {
        if (auto* running = effect->findChild<QAbstractAnimation*>(QLatin1String(fadeAnimationName))) {
            running->stop();
            delete running;
        }
    }
}

int milliseconds(double seconds) { return std::max(0, int(std::lround(seconds * 1000.0))); }

// Starts one of the effect's animations; once it has finished it is no longer
// found by name, goes away, and the effect is dropped when the widget is opaque
// again (on the next turn: the effect owns the animation whose signal is running).
void startDroppingEffectAfter(QPropertyAnimation* animation, QWidget* widget)
{
    QPointer<QWidget> guarded(widget);
    QObject::connect(animation, &QAbstractAnimation::finished, animation, [animation, guarded] {
        animation->setObjectName(QString());
        animation->deleteLater();
        if (guarded)
            QTimer::singleShot(0, guarded.data(), [guarded] {
                if (guarded)
                    dropEffectWhenOpaque(guarded);
            });
    });
    animation->start();
}

// Animates the shown opacity from `from` to the widget's alpha.
void animateOpacity(QWidget* widget, qreal from, double duration, const QEasingCurve& curve = Motion::settle())
{
    auto* effect = ensureAlphaEffect(widget);
    if (!effect)
        return;
    stopFade(widget);
    auto* animation = new QPropertyAnimation(effect, "opacity", effect);
    animation->setObjectName(QLatin1String(fadeAnimationName));
    animation->setDuration(milliseconds(duration));
    animation->setEasingCurve(curve);
    animation->setStartValue(from);
    animation->setEndValue(Motion::alpha(widget));
    effect->setOpacity(from);
    startDroppingEffectAfter(animation, widget);
}

} // namespace

Motion& Motion::instance()
{
    static Motion* motion = new Motion;
    return *motion;
}

Motion::Motion()
{
    if (const QByteArray value = qgetenv("ZORVIK_REDUCE_MOTION"); !value.isEmpty())
        m_environment = parseBoolean(value);
    if (!m_environment)
        readDesktopSetting();
}

void Motion::readDesktopSetting()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, QStringLiteral("Read"));
        call << interfaceGroup << animationsKey;
        const QDBusMessage reply = bus.call(call, QDBus::Block, 500);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            if (const auto enabled = booleanFromVariant(reply.arguments().constFirst())) {
                m_desktopReduce = !*enabled;
                bus.connect(portalService, portalPath, portalInterface, QStringLiteral("SettingChanged"), this,
                            SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
                return;
            }
        }
    }
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return;
    QProcess process;
    process.start(gsettings, { QStringLiteral("get"), interfaceGroup, animationsKey });
    if (!process.waitForFinished(1000)) {
        process.kill();
        process.waitForFinished(200);
        return;
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
        if (const auto enabled = parseBoolean(process.readAllStandardOutput()))
            m_desktopReduce = !*enabled;
    }
}

void Motion::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group != interfaceGroup || key != animationsKey)
        return;
    const auto enabled = booleanFromVariant(value.variant());
    if (!enabled)
        return;
    const bool before = reduceMotion();
    m_desktopReduce = !*enabled;
    if (before != reduceMotion())
        Q_EMIT changed();
}

QEasingCurve Motion::settle()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.22, 0.8), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QEasingCurve Motion::easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

bool Motion::reduceMotion()
{
    const Motion& motion = instance();
    if (motion.m_override)
        return *motion.m_override;
    if (motion.m_environment)
        return *motion.m_environment;
    return motion.m_desktopReduce;
}

void Motion::setReduceMotionOverride(std::optional<bool> reduce)
{
    Motion& motion = instance();
    const bool before = reduceMotion();
    motion.m_override = reduce;
    if (before != reduceMotion())
        Q_EMIT motion.changed();
}

bool Motion::snapshotMode() { return instance().m_snapshot; }

void Motion::setSnapshotMode(bool on)
{
    Motion& motion = instance();
    if (motion.m_snapshot == on)
        return;
    motion.m_snapshot = on;
    Q_EMIT motion.changed();
}

bool Motion::allowsMotion() { return !reduceMotion() && !snapshotMode(); }

bool Motion::shouldAnimate(const QWidget* widget)
{
    return widget && allowsMotion() && widget->window()->isVisible();
}

qreal Motion::alpha(const QWidget* widget)
{
    const QVariant value = widget->property(alphaProperty);
    return value.isValid() ? value.toReal() : 1.0;
}

void Motion::setAlpha(QWidget* widget, qreal alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    widget->setProperty(alphaProperty, alpha);
    stopFade(widget);
    if (alpha >= 1.0) {
        if (alphaEffect(widget))
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (auto* effect = ensureAlphaEffect(widget))
        effect->setOpacity(alpha);
}

void Motion::setBorderColor(QWidget* widget, const QColor& color, bool animated, double duration)
{
    if (!widget || widget->metaObject()->indexOfProperty("borderColor") < 0)
        return;
    const bool animate = animated && shouldAnimate(widget);
    const QColor previous = widget->property("borderColor").value<QColor>();
    if (auto* running = widget->findChild<QAbstractAnimation*>(QLatin1String(borderAnimationName), Qt::FindDirectChildrenOnly)) {
        running->stop();
        delete running;
    }
    if (!animate || previous == color) {
        widget->setProperty("borderColor", color);
        return;
    }
    auto* animation = new QPropertyAnimation(widget, "borderColor", widget);
    animation->setObjectName(QLatin1String(borderAnimationName));
    animation->setDuration(milliseconds(duration));
    animation->setEasingCurve(settle());
    animation->setStartValue(previous);
    animation->setEndValue(color);
    QPointer<QWidget> guarded(widget);
    QObject::connect(animation, &QAbstractAnimation::finished, animation, [animation, guarded, color] {
        animation->setObjectName(QString());
        animation->deleteLater();
        // Interpolation rounds to 8 bits a channel: end on the exact colour.
        if (guarded)
            guarded->setProperty("borderColor", color);
    });
    animation->start();
}

void Motion::setVisibleWithFade(QWidget* widget, bool visible, double duration)
{
    setVisibleWithFade(widget, visible, duration, settle());
}

void Motion::setVisibleWithFade(QWidget* widget, bool visible, double duration, const QEasingCurve& curve)
{
    if (!widget)
        return;
    if (visible && !widget->isHidden() && alpha(widget) > 0.001)
        return;
    if (!visible && widget->isHidden())
        return;

    if (!shouldAnimate(widget) || (widget->graphicsEffect() && !alphaEffect(widget))) {
        setAlpha(widget, visible ? 1.0 : 0.0);
        widget->setHidden(!visible);
        return;
    }

    const double fade = visible ? duration : duration * 0.6;
    qreal start = 1.0;
    if (auto* effect = alphaEffect(widget))
        start = effect->opacity();
    if (visible && widget->isHidden())
        start = 0.0;
    widget->setProperty(alphaProperty, visible ? 1.0 : 0.0);
    widget->setHidden(false);
    animateOpacity(widget, start, fade, curve);

    if (!visible) {
        QPointer<QWidget> guarded(widget);
        const int delay = int(std::lround(fade * 1000.0)) + 20;
        QTimer::singleShot(delay, widget, [guarded] {
            if (guarded && !guarded->isHidden() && alpha(guarded) < 0.01)
                guarded->hide();
        });
    }
}

void Motion::crossFadeIn(QWidget* widget, double duration)
{
    crossFadeIn(widget, duration, settle());
}

void Motion::crossFadeIn(QWidget* widget, double duration, const QEasingCurve& curve)
{
    if (!widget || !shouldAnimate(widget))
        return;
    if (widget->graphicsEffect() && !alphaEffect(widget))
        return;
    widget->setProperty(alphaProperty, 1.0);
    animateOpacity(widget, 0.0, duration, curve);
}

void Motion::slideInFromBottom(QWidget* widget, double duration, const QEasingCurve& curve)
{
    if (!widget || !shouldAnimate(widget))
        return;
    crossFadeIn(widget, duration, curve);
    auto* effect = qobject_cast<AlphaEffect*>(alphaEffect(widget));
    if (!effect)
        return;
    if (auto* running = effect->findChild<QAbstractAnimation*>(QLatin1String(slideAnimationName))) {
        running->stop();
        delete running;
    }
    auto* animation = new QPropertyAnimation(effect, "slide", effect);
    animation->setObjectName(QLatin1String(slideAnimationName));
    animation->setDuration(milliseconds(duration));
    animation->setEasingCurve(curve);
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    effect->setSlide(1.0);
    startDroppingEffectAfter(animation, widget);
}

qreal Motion::slideOffset(const QWidget* widget)
{
    auto* effect = widget ? qobject_cast<AlphaEffect*>(alphaEffect(widget)) : nullptr;
    return effect ? effect->slide() : 0.0;
}

void Motion::fadeOutAndDelete(QWidget* widget, double duration, const QEasingCurve& curve)
{
    if (!widget)
        return;
    if (!shouldAnimate(widget) || widget->isHidden() || (widget->graphicsEffect() && !alphaEffect(widget))) {
        delete widget;
        return;
    }
    // Out of reach while it fades: neither clicks nor assistive technology find it.
    widget->setObjectName(QString());
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setFocusPolicy(Qt::NoFocus);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->setFocusPolicy(Qt::NoFocus);
    setVisibleWithFade(widget, false, duration / 0.6, curve);
    QPointer<QWidget> guarded(widget);
    QTimer::singleShot(int(std::lround(duration * 1000.0)) + 40, widget, [guarded] { delete guarded.data(); });
}

} // namespace zorvik

#include "Motion.moc"
