#include "PaperSpiritView.h"

#include "KitAccessibility.h"
#include "Motion.h"
#include "PaperSpiritGeometry.h"
#include "Theme.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QTransform>
#include <QWindow>

#include <cmath>

namespace zorvik {

namespace {

struct Shapes {
    QPainterPath paper = PaperSpiritGeometry::paper();
    QPainterPath fold = PaperSpiritGeometry::fold();
    QPainterPath ink = PaperSpiritGeometry::ink();
    QPainterPath leftEye = PaperSpiritGeometry::leftEye();
    QPainterPath rightEye = PaperSpiritGeometry::rightEye();
    QRectF sheetBounds = paper.boundingRect() | fold.boundingRect() | ink.boundingRect();
};

// Built once per process; painting shares them.
const Shapes& shapes()
{
    static const Shapes built;
    return built;
}

// The loop's float (design units), the eyes' closed height (a fraction) and
// their full height (design units), and how finely frames follow the motion.
constexpr qreal kFloat = 14.0;
constexpr qreal kClosedEyes = 0.08;
constexpr qreal kEyeHeight = 93.4;
constexpr qreal kStepsPerPixel = 8.0;

/// From design units to the widget for a swing of the loop (0 at rest, 1 at
/// the top): the design space placed, then floated and tipped about its centre.
QTransform spiritTransform(QPointF origin, qreal scale, qreal swing)
{
    QTransform transform;
    transform.translate(origin.x(), origin.y());
    transform.scale(scale, scale);
    transform.translate(0, -kFloat * swing);
    transform.translate(512, 512);
    transform.rotate(-1.0 * swing);
    transform.translate(-512, -512);
    return transform;
}

QColor rgb255(int r, int g, int b) { return QColor(r, g, b); }

struct Colours {
    QColor paper, fold, ink;
};

Colours colours(bool dark)
{
    if (dark)
        return { rgb255(40, 37, 33), rgb255(229, 182, 111), rgb255(248, 241, 228) };
    return { rgb255(252, 248, 239), rgb255(232, 186, 115), rgb255(48, 42, 35) };
}

// The standard ease-in-ease-out timing of the original loop.
qreal easeInOut(qreal t)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
        return c;
    }();
    return curve.valueForProgress(std::clamp(t, 0.0, 1.0));
}

void drawEyesClosed(QPainter& painter, const QColor& color)
{
    QPen pen(color, 32, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath bars;
    for (const QPainterPath* eye : { &shapes().leftEye, &shapes().rightEye }) {
        const QPointF c = eye->boundingRect().center();
        bars.moveTo(c.x() - 18, c.y());
        bars.lineTo(c.x() + 18, c.y());
    }
    painter.drawPath(bars);
}

} // namespace

PaperSpiritView::Pose PaperSpiritView::pose(qreal phase)
{
    phase = phase - std::floor(phase);
    Pose result;
    const qreal swing = phase < 0.5 ? easeInOut(phase / 0.5) : 1.0 - easeInOut((phase - 0.5) / 0.5);
    result.floatY = -kFloat * swing;
    result.rotationDegrees = -1.0 * swing;
    const qreal closeStart = 4.1 / 5.6, closed = 0.75, openEnd = 4.32 / 5.6;
    if (phase <= closeStart || phase >= openEnd)
        result.eyeScaleY = 1.0;
    else if (phase <= closed)
        result.eyeScaleY = 1.0 + (kClosedEyes - 1.0) * (phase - closeStart) / (closed - closeStart);
    else
        result.eyeScaleY = kClosedEyes + (1.0 - kClosedEyes) * (phase - closed) / (openEnd - closed);
    return result;
}

PaperSpiritView::PaperSpiritView(bool animated, QWidget* parent) : QWidget(parent), m_animated(animated)
{
    // The mascot is decoration.
    KitAccessibility::hide(*this);
    setAttribute(Qt::WA_NoSystemBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    m_frames = new QTimer(this);
    m_frames->setTimerType(Qt::PreciseTimer);
    m_frames->setInterval(frameMilliseconds);
    connect(m_frames, &QTimer::timeout, this, &PaperSpiritView::nextFrame);

    connect(&Motion::instance(), &Motion::changed, this, &PaperSpiritView::updateMotion);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &PaperSpiritView::updateMotion);
}

PaperSpiritView::~PaperSpiritView() = default;

void PaperSpiritView::setAnimated(bool animated)
{
    m_animated = animated;
    updateMotion();
}

bool PaperSpiritView::isLooping() const { return m_frames->isActive(); }

int PaperSpiritView::loopTime() const
{
    if (!isLooping())
        return 0;
    const qint64 elapsed = m_clock ? m_clock() : m_loopClock.elapsed();
    return int(std::max<qint64>(0, elapsed) % loopMilliseconds);
}

void PaperSpiritView::setLoopClock(std::function<qint64()> milliseconds) { m_clock = std::move(milliseconds); }

void PaperSpiritView::updateMotion()
{
    const QWidget* top = window();
    const QWindow* handle = top ? top->windowHandle() : nullptr;
    const bool mayRun = m_animated && Motion::allowsMotion()
        && QGuiApplication::applicationState() == Qt::ApplicationActive && isVisible() && handle && handle->isExposed()
        && !top->isMinimized();
    if (mayRun) {
        if (!isLooping()) {
            m_loopClock.start();
            m_frames->start();
            update();
        }
        return;
    }
    if (isLooping()) {
        m_frames->stop();
        // At rest one sheet is shown; the others are drawn again when the loop restarts.
        m_sheets.clear();
        update();
    }
}

qreal PaperSpiritView::designScale() const { return std::min(width(), height()) / PaperSpiritGeometry::designSize; }

QPointF PaperSpiritView::designOrigin() const
{
    const qreal side = designScale() * PaperSpiritGeometry::designSize;
    return { (width() - side) / 2.0, (height() - side) / 2.0 };
}

PaperSpiritView::Pose PaperSpiritView::currentPose() const
{
    return isLooping() ? pose(loopTime() / qreal(loopMilliseconds)) : Pose {};
}

int PaperSpiritView::swingSteps() const
{
    // The float moves the sheet 14 units and the tip moves its far corner
    // about 8.5 more.
    const qreal pixels = 22.5 * designScale() * devicePixelRatioF();
    return std::clamp(int(std::ceil(pixels * kStepsPerPixel)), 1, 64);
}

int PaperSpiritView::eyeSteps() const
{
    const qreal pixels = kEyeHeight * (1.0 - kClosedEyes) * designScale() * devicePixelRatioF();
    return std::clamp(int(std::ceil(pixels * kStepsPerPixel)), 1, 256);
}

PaperSpiritView::FrameKey PaperSpiritView::frameKey(const Pose& now) const
{
    const qreal swing = std::clamp(-now.floatY / kFloat, 0.0, 1.0);
    const qreal closing = std::clamp((1.0 - now.eyeScaleY) / (1.0 - kClosedEyes), 0.0, 1.0);
    return { int(std::lround(swing * swingSteps())), int(std::lround(closing * eyeSteps())) };
}

const PaperSpiritView::Sheet& PaperSpiritView::sheet(int swingStep)
{
    const qreal ratio = devicePixelRatioF();
    const bool dark = Theme::isDark(*this);
    if (m_sheetsSize != size() || m_sheetsRatio != ratio || m_sheetsDark != dark) {
        m_sheets.clear();
        m_sheetsSize = size();
        m_sheetsRatio = ratio;
        m_sheetsDark = dark;
    }
    auto found = m_sheets.find(swingStep);
    if (found != m_sheets.end())
        return found->second;

    const Shapes& s = shapes();
    const QTransform place = spiritTransform(designOrigin(), designScale(), swingStep / qreal(swingSteps()));
    // Whole pixels around the sheet, so that the image is copied unscaled.
    const QRect rect = place.mapRect(s.sheetBounds).toAlignedRect().adjusted(-1, -1, 1, 1) & this->rect();
    Sheet made;
    made.rect = rect;
    made.image = QImage((QSizeF(rect.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (!made.image.isNull()) {
        made.image.setDevicePixelRatio(ratio);
        made.image.fill(Qt::transparent);
        const Colours fill = colours(dark);
        QPainter painter(&made.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.translate(-rect.topLeft());
        painter.setTransform(place, true);
        painter.setBrush(fill.paper);
        painter.drawPath(s.paper);
        painter.setBrush(fill.fold);
        painter.drawPath(s.fold);
        painter.setBrush(fill.ink);
        painter.drawPath(s.ink);
    }
    return m_sheets.emplace(swingStep, std::move(made)).first->second;
}

void PaperSpiritView::nextFrame()
{
    const FrameKey key = frameKey(currentPose());
    if (m_shown && *m_shown == key)
        return;
    update(m_shownRect | sheet(key.swing).rect);
}

void PaperSpiritView::paintEvent(QPaintEvent*)
{
    const FrameKey key = frameKey(currentPose());
    const Sheet& shown = sheet(key.swing);
    const Colours fill = colours(m_sheetsDark);

    QPainter painter(this);
    painter.drawImage(shown.rect.topLeft(), shown.image);
    // The eyes, small enough to draw every time, on the sheet's float and tip.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill.ink);
    painter.setTransform(spiritTransform(designOrigin(), designScale(), key.swing / qreal(swingSteps())), true);
    const qreal eyeScaleY = 1.0 - (1.0 - kClosedEyes) * key.eyes / qreal(eyeSteps());
    for (const QPainterPath* eye : { &shapes().leftEye, &shapes().rightEye }) {
        const QPointF centre = eye->boundingRect().center();
        painter.save();
        painter.translate(centre);
        painter.scale(1.0, eyeScaleY);
        painter.translate(-centre);
        painter.drawPath(*eye);
        painter.restore();
    }
    m_shown = key;
    m_shownRect = shown.rect;
}

void PaperSpiritView::watchWindow()
{
    QWidget* top = window();
    if (m_watchedTopLevel != top) {
        if (m_watchedTopLevel)
            m_watchedTopLevel->removeEventFilter(this);
        m_watchedTopLevel = top;
        if (top && top != this)
            top->installEventFilter(this);
    }
    QWindow* handle = top ? top->windowHandle() : nullptr;
    if (m_watchedWindow != handle) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = handle;
        if (handle)
            handle->installEventFilter(this);
    }
}

void PaperSpiritView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchWindow();
    updateMotion();
}

void PaperSpiritView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    updateMotion();
}

void PaperSpiritView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        update();
    if (event->type() == QEvent::ParentChange) {
        watchWindow();
        updateMotion();
    }
}

bool PaperSpiritView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::WindowStateChange:
    case QEvent::Show:
    case QEvent::Hide:
        // Re-evaluate after the window has handled the change.
        QMetaObject::invokeMethod(this, &PaperSpiritView::updateMotion, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QImage PaperSpiritView::menuBarImage(RecordingIndicator indicator, QSize size, const QColor& color, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QImage image(QSize(std::lround(size.width() * ratio), std::lround(size.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size.width() / 744.0, size.height() / 700.0);
    painter.translate(-140, -160);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(shapes().ink);
    switch (indicator) {
    case RecordingIndicator::recording:
        painter.drawPath(shapes().leftEye);
        painter.drawPath(shapes().rightEye);
        break;
    case RecordingIndicator::paused:
        drawEyesClosed(painter, color);
        break;
    case RecordingIndicator::unavailable:
        break;
    }
    return image;
}

QColor PaperSpiritView::trayInk(bool lightTray) { return lightTray ? Theme::Paper::ink() : Theme::text(); }

QImage PaperSpiritView::trayImage(RecordingIndicator indicator, int side, qreal devicePixelRatio, const QColor& ink)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QColor color = ink.isValid() ? ink : Theme::text();
    // Drawn in device pixels, so that the eyes sit on whole pixels.
    const int pixels = std::max(1, int(std::lround(side * ratio)));
    QImage image(QSize(pixels, pixels), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The 20 × 19 drawing, as wide as the square and centred vertically: the
    // border here, the eyes below in pixels of their own.
    const QSize drawing(pixels, std::max(1, int(std::lround(pixels * 19.0 / 20.0))));
    const QImage art = menuBarImage(RecordingIndicator::unavailable, drawing, color);
    const qreal top = (pixels - drawing.height()) / 2.0;
    QPainter painter(&image);
    painter.drawImage(QPointF(0, top), art);
    if (indicator != RecordingIndicator::unavailable) {
        // Drawn to scale, an eye is about one pixel wide at 16 and the gap
        // between the eyes under one: antialiased, they run together into one
        // mark. Each eye is instead a mark on whole pixels, with at least one
        // clear column between the two: an open eye at least two pixels wide and
        // two taller than wide, a closed one a bar at least three long. Larger
        // icons take the drawing's own sizes, rounded up.
        const qreal sx = drawing.width() / 744.0, sy = drawing.height() / 700.0;
        const QRectF left = shapes().leftEye.boundingRect(), right = shapes().rightEye.boundingRect();
        const bool open = indicator == RecordingIndicator::recording;
        // Closed, each eye is the stroke of `drawEyesClosed`: 36 units and two
        // round caps of 16 long, 32 thick, about the eye's centre.
        const qreal designWidth = open ? (left.width() + right.width()) / 2 : 68;
        const qreal designGap = (right.center().x() - left.center().x()) - designWidth;
        int width = 0, height = 0;
        if (open) {
            width = std::max(2, int(std::ceil(designWidth * sx - 0.05)));
            height = std::max(int(std::ceil((left.height() + right.height()) / 2 * sy - 0.05)), width + 2);
        } else {
            // Longer than an open eye is wide, and a pixel thick per 32 of the
            // icon: a line at every size, never a dot.
            const int openWidth = std::max(2, int(std::ceil((left.width() + right.width()) / 2 * sx - 0.05)));
            width = std::max({ 3, int(std::lround(designWidth * sx)), openWidth + 1 });
            height = std::max(1, int(std::lround(pixels / 32.0)));
        }
        const int gap = std::max(1, int(std::lround(designGap * sx)));
        const qreal middleX = ((left.center().x() + right.center().x()) / 2 - 140) * sx;
        const qreal middleY = top + ((left.center().y() + right.center().y()) / 2 - 160) * sy;
        // The right eye sits a little higher, once that is a whole pixel.
        const int rise = int(std::lround((left.center().y() - right.center().y()) * sy));
        const int x0 = int(std::lround(middleX - (2 * width + gap) / 2.0));
        const int y0 = int(std::lround(middleY - height / 2.0));
        QRect marks[2] = { QRect(x0, y0 + rise / 2 + rise % 2, width, height),
                           QRect(x0 + width + gap, y0 - rise / 2, width, height) };
        // Rounded up to whole pixels the marks may reach the outline where the
        // fold comes down; they move down until a clear pixel rings each.
        const auto clear = [&image](const QRect& mark) {
            const QRect ring = mark.adjusted(-1, -1, 1, 1);
            for (int y = ring.top(); y <= ring.bottom(); ++y)
                for (int x = ring.left(); x <= ring.right(); ++x)
                    if (!image.rect().contains(x, y) || qAlpha(image.pixel(x, y)) >= 32)
                        return false;
            return true;
        };
        for (int step = 0; step < 4 && !(clear(marks[0]) && clear(marks[1])); ++step) {
            marks[0].translate(0, 1);
            marks[1].translate(0, 1);
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        for (const QRect& mark : marks) {
            if (open)
                painter.drawEllipse(mark);
            else
                painter.drawRoundedRect(mark, height / 2.0, height / 2.0);
        }
    }
    painter.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

QIcon PaperSpiritView::trayIcon(RecordingIndicator indicator, bool lightTray)
{
    QIcon icon;
    for (const int side : { 16, 22, 24, 32, 48 })
        icon.addPixmap(QPixmap::fromImage(trayImage(indicator, side, 1.0, trayInk(lightTray))));
    return icon;
}

} // namespace zorvik
