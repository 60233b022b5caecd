#include "MainTabControl.h"

#include "Motion.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVariantAnimation>

#include <cmath>

namespace zorvik {

namespace {

constexpr const char* segmentProperty = "zorvikTabSegment";
constexpr QSizeF iconBounds(20, 16);

// A segment as assistive technology and keyboard focus see it; the control
// paints and takes the mouse, so the segment itself draws nothing.
class Segment final : public QAbstractButton {
public:
    Segment(int index, QWidget* parent) : QAbstractButton(parent)
    {
        setProperty(segmentProperty, index);
        setCheckable(true);
        setAutoExclusive(true);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5), 8, 8);
        painter.strokePath(ring, QPen(Theme::Border::keyboardFocus(), 1.5));
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Arrows move between segments like in a tab bar.
        if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
            event->ignore();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
};

class SegmentAccessible final : public QAccessibleWidget {
public:
    explicit SegmentAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::PageTab)
    {
        addControllingSignal(QStringLiteral("toggled(bool)"));
    }
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        s.selectable = true;
        s.selected = button()->isChecked();
        return s;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return button()->accessibleName();
        if (t == QAccessible::Description)
            return button()->toolTip();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return { pressAction() }; }
    void doAction(const QString& name) override
    {
        if (name == pressAction())
            button()->click();
    }
};

class ControlAccessible final : public QAccessibleWidget {
public:
    explicit ControlAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::PageTabList) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) {
            const auto* control = static_cast<MainTabControl*>(widget());
            return control->findChildren<QAbstractButton*>().value(control->selectedSegment())
                ? control->findChildren<QAbstractButton*>().value(control->selectedSegment())->accessibleName()
                : QString();
        }
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (object->property(segmentProperty).isValid())
        return new SegmentAccessible(static_cast<QWidget*>(object));
    if (className == QLatin1String("zorvik::MainTabControl"))
        return new ControlAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

QVariant MainTabControl::Animated::presented() const
{
    if (animation && animation->state() == QAbstractAnimation::Running)
        return animation->currentValue();
    return model;
}

MainTabControl::MainTabControl(QWidget* parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto makeAnimation = [this](Animated& value, const QVariant& initial) {
        value.model = initial;
        value.animation = new QVariantAnimation(this);
        value.animation->setEasingCurve(Motion::settle());
        connect(value.animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    };
    makeAnimation(m_selectionCentre, QPointF());
    makeAnimation(m_hoverOpacity, 0.0);
    for (int i = 0; i < segmentCount; ++i) {
        makeAnimation(m_iconOpacity[i], 1.0);
        makeAnimation(m_iconScale[i], 1.0);
        auto* segment = new Segment(i, this);
        connect(segment, &QAbstractButton::clicked, this, [this, i] { pick(i); });
        m_segments[i] = segment;
    }
    setTabOrder(m_segments[0], m_segments[1]);
    m_segments[0]->setChecked(true);
    updateAppearance(true);
}

MainTabControl::~MainTabControl() = default;

void MainTabControl::setSelectedSegment(int segment)
{
    m_selected = segment;
    if (segment >= 0 && segment < segmentCount)
        m_segments[segment]->setChecked(true);
    updateAppearance(true);
}

void MainTabControl::setImage(int segment, const QString& symbol, const QString& description)
{
    if (segment < 0 || segment >= segmentCount)
        return;
    m_symbols[segment] = symbol;
    m_segments[segment]->setAccessibleName(description);
    update();
    updateAppearance(true);
}

QString MainTabControl::image(int segment) const
{
    return segment >= 0 && segment < segmentCount ? m_symbols[segment] : QString();
}

void MainTabControl::setSegmentToolTip(int segment, const QString& toolTip)
{
    if (segment < 0 || segment >= segmentCount)
        return;
    m_toolTips[segment] = toolTip;
    m_segments[segment]->setToolTip(toolTip);
}

QString MainTabControl::segmentToolTip(int segment) const
{
    return segment >= 0 && segment < segmentCount ? m_toolTips[segment] : QString();
}

QRectF MainTabControl::innerRect(int segment) const
{
    const qreal w = width() / qreal(segmentCount);
    return { w * segment + 3, 3, w - 6, height() - 6.0 };
}

std::optional<int> MainTabControl::segmentAt(QPointF point) const
{
    if (width() <= 0 || point.x() < 0 || point.y() < 0 || point.x() >= width() || point.y() >= height())
        return std::nullopt;
    const int index = int(std::floor(point.x() / (width() / qreal(segmentCount))));
    return std::min(segmentCount - 1, index);
}

MainTabControl::Appearance MainTabControl::targetAppearance() const
{
    Appearance a;
    a.selectionCentre = m_selectionCentre.model.toPointF();
    a.selectionSize = m_selectionSize;
    a.hoverFrame = m_hoverFrame;
    a.hoverOpacity = m_hoverOpacity.model.toReal();
    for (int i = 0; i < segmentCount; ++i) {
        a.iconOpacity[i] = m_iconOpacity[i].model.toReal();
        a.iconScale[i] = m_iconScale[i].model.toReal();
    }
    return a;
}

MainTabControl::Appearance MainTabControl::presentedAppearance() const
{
    Appearance a;
    a.selectionCentre = m_selectionCentre.presented().toPointF();
    a.selectionSize = m_selectionSize;
    a.hoverFrame = m_hoverFrame;
    a.hoverOpacity = m_hoverOpacity.presented().toReal();
    for (int i = 0; i < segmentCount; ++i) {
        a.iconOpacity[i] = m_iconOpacity[i].presented().toReal();
        a.iconScale[i] = m_iconScale[i].presented().toReal();
    }
    return a;
}

int MainTabControl::runningAnimationCount() const
{
    int count = 0;
    for (const auto* value : { &m_selectionCentre, &m_hoverOpacity, &m_iconOpacity[0], &m_iconOpacity[1], &m_iconScale[0],
                               &m_iconScale[1] })
        count += value->animation->state() == QAbstractAnimation::Running ? 1 : 0;
    return count;
}

void MainTabControl::transition(Animated& value, const QVariant& target, bool animate, int milliseconds)
{
    if (value.model == target) {
        if (!animate && value.animation->state() != QAbstractAnimation::Stopped) {
            value.animation->stop();
            update();
        }
        return;
    }
    const QVariant start = value.presented();
    value.model = target;
    value.animation->stop();
    if (animate) {
        value.animation->setDuration(milliseconds);
        value.animation->setStartValue(start);
        value.animation->setEndValue(target);
        value.animation->start();
    }
    update();
}

void MainTabControl::updateAppearance(bool animated)
{
    if (width() <= 0 || height() <= 0)
        return;
    const bool animate = animated && isVisible() && Motion::shouldAnimate(this);
    const qreal w = width() / qreal(segmentCount);
    const qreal h = height();

    if (m_selected >= 0 && m_selected < segmentCount) {
        m_selectionSize = QSizeF(w - 6, h - 6);
        transition(m_selectionCentre, innerRect(m_selected).center(), animate, positionMilliseconds);
    }
    qreal hoverTarget = 0;
    if (m_hovered) {
        m_hoverFrame = innerRect(*m_hovered);
        hoverTarget = *m_hovered != m_selected ? 1.0 : 0.0;
    }
    transition(m_hoverOpacity, hoverTarget, animate, otherMilliseconds);
    for (int i = 0; i < segmentCount; ++i) {
        qreal opacity = 0.58;
        if (!isEnabled())
            opacity = 0.3;
        else if (i == m_selected)
            opacity = 1.0;
        else if (m_hovered && *m_hovered == i)
            opacity = 0.86;
        transition(m_iconOpacity[i], opacity, animate, otherMilliseconds);
        transition(m_iconScale[i], m_pressed && *m_pressed == i ? 0.9 : 1.0, animate, otherMilliseconds);
    }
    update();
}

void MainTabControl::pick(int segment)
{
    setSelectedSegment(segment);
    updateAppearance(true);
    Q_EMIT segmentPicked(segment);
}

void MainTabControl::layoutSegments()
{
    const qreal w = width() / qreal(segmentCount);
    for (int i = 0; i < segmentCount; ++i)
        m_segments[i]->setGeometry(QRectF(w * i, 0, w, height()).toAlignedRect());
}

void MainTabControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSegments();
    if (size() != m_laidOutSize) {
        m_laidOutSize = size();
        updateAppearance(false);
    }
}

void MainTabControl::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = segmentAt(event->position());
    updateAppearance(true);
}

void MainTabControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        event->ignore();
        return;
    }
    const std::optional<int> released = segmentAt(event->position());
    m_pressed.reset();
    m_hovered = released;
    if (released)
        pick(*released);
    else
        updateAppearance(true);
}

void MainTabControl::mouseMoveEvent(QMouseEvent* event)
{
    m_hovered = segmentAt(event->position());
    updateAppearance(true);
}

void MainTabControl::enterEvent(QEnterEvent* event)
{
    m_hovered = segmentAt(event->position());
    updateAppearance(true);
}

void MainTabControl::leaveEvent(QEvent*)
{
    m_hovered.reset();
    updateAppearance(true);
}

void MainTabControl::keyPressEvent(QKeyEvent* event)
{
    if (isEnabled() && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        const int next = event->key() == Qt::Key_Left ? 0 : segmentCount - 1;
        if (next != m_selected)
            pick(next);
        m_segments[next]->setFocus(Qt::TabFocusReason);
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainTabControl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updateAppearance(true);
}

bool MainTabControl::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<int> segment = segmentAt(help->pos());
        const QString tip = segment ? m_toolTips[*segment] : QString();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this, innerRect(*segment).toAlignedRect());
        return true;
    }
    return QWidget::event(event);
}

void MainTabControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Appearance now = presentedAppearance();

    // Track.
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(track, Theme::Surface::card());
    QPainterPath trackEdge;
    trackEdge.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 9.75, 9.75);
    painter.strokePath(trackEdge, QPen(Theme::Border::subtle(), 0.5));

    // Hover highlight.
    if (now.hoverOpacity > 0.001 && !m_hoverFrame.isEmpty()) {
        QPainterPath hover;
        hover.addRoundedRect(m_hoverFrame, 8, 8);
        painter.setOpacity(now.hoverOpacity);
        painter.fillPath(hover, Theme::Surface::hover());
        painter.setOpacity(1.0);
    }

    // Selection pill with a soft shadow below it.
    if (!now.selectionSize.isEmpty()) {
        const QRectF pill(now.selectionCentre.x() - now.selectionSize.width() / 2.0,
                          now.selectionCentre.y() - now.selectionSize.height() / 2.0, now.selectionSize.width(),
                          now.selectionSize.height());
        QColor shadow = Theme::Shadow::color();
        for (int ring = 3; ring >= 1; --ring) {
            const qreal grow = ring * 0.67;
            QPainterPath blur;
            blur.addRoundedRect(pill.translated(0, 1).adjusted(-grow, -grow, grow, grow), 8 + grow, 8 + grow);
            shadow.setAlphaF(float(0.16 / 3.0));
            painter.fillPath(blur, shadow);
        }
        QPainterPath body;
        body.addRoundedRect(pill, 8, 8);
        painter.fillPath(body, Theme::Surface::selected());
        QPainterPath edge;
        edge.addRoundedRect(pill.adjusted(0.25, 0.25, -0.25, -0.25), 7.75, 7.75);
        painter.strokePath(edge, QPen(Theme::Border::selected(), 0.5));
    }

    // Icons, tinted with the text colour, 20 × 16 centred in their inner rectangles.
    for (int i = 0; i < segmentCount; ++i) {
        if (m_symbols[i].isEmpty())
            continue;
        const QPointF centre = innerRect(i).center();
        painter.save();
        painter.setOpacity(now.iconOpacity[i]);
        painter.translate(centre);
        painter.scale(now.iconScale[i], now.iconScale[i]);
        // The image fits the 20 × 16 icon bounds; the drawing's own margin
        // lets its square grow by the glyph scale.
        const qreal side = std::min(iconBounds.width(), iconBounds.height()) * SymbolIcons::glyphScale;
        SymbolIcons::paint(painter, QRectF(-side / 2, -side / 2, side, side), m_symbols[i], Theme::text());
        painter.restore();
    }
}

} // namespace zorvik
