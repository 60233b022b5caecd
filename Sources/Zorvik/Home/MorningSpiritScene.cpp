#include "Home/MorningSpiritScene.h"

#include "Home/MorningSpiritImages.h"
#include "Home/MorningSpiritRenderer.h"

#include "KitAccessibility.h"
#include "Motion.h"

#include <QEvent>
#include <QPainter>
#include <QWindow>

namespace zorvik {

MorningSpiritScene::MorningSpiritScene(QWidget* parent)
    : QWidget(parent)
{
    m_monotonic.start();
    m_clock = [this] { return m_monotonic.nsecsElapsed() / 1e9; };
    m_startedAt = m_clock();
    setObjectName(QStringLiteral("morning-spirit-scene"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    KitAccessibility::hide(*this);
    m_timer.setInterval(frameInterval);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        ++m_ticks;
        update();
    });
    connect(&Motion::instance(), &Motion::changed, this, [this] {
        updateTicking();
        update();
    });
}

double MorningSpiritScene::elapsed() const
{
    if (!m_visible || !Motion::allowsMotion())
        return 0;
    return std::max(0.0, m_clock() - m_startedAt);
}

void MorningSpiritScene::reportVisibility(bool visible)
{
    if (visible && !m_visible)
        m_startedAt = m_clock();
    m_visible = visible;
    updateTicking();
    update();
}

void MorningSpiritScene::updateTicking()
{
    const bool tick = m_visible && Motion::allowsMotion();
    if (tick && !m_timer.isActive())
        m_timer.start();
    else if (!tick)
        m_timer.stop();
}

void MorningSpiritScene::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Keep the design aspect ratio, centred in the space given.
    const qreal ratio = MorningSpiritRenderer::designWidth / MorningSpiritRenderer::designHeight;
    QSizeF size(width(), width() / ratio);
    if (size.height() > height())
        size = QSizeF(height() * ratio, height());
    const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    MorningSpiritRenderer::composite(painter, target, elapsed(), MorningSpiritImages::shared());
}

bool MorningSpiritScene::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        if (QWidget* top = window(); top != m_watchedWindow) {
            if (m_watchedWindow)
                m_watchedWindow->removeEventFilter(this);
            m_watchedWindow = top;
            top->installEventFilter(this);
        }
        // Exposure is told to the platform window, not to the widgets.
        if (QWindow* handle = window()->windowHandle(); handle && handle != m_watchedHandle) {
            if (m_watchedHandle)
                m_watchedHandle->removeEventFilter(this);
            m_watchedHandle = handle;
            handle->installEventFilter(this);
        }
        scheduleVisibilityCheck();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool MorningSpiritScene::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow || watched == m_watchedHandle.data()) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Expose:
        case QEvent::WindowStateChange:
            scheduleVisibilityCheck();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MorningSpiritScene::scheduleVisibilityCheck()
{
    if (m_checkPending)
        return;
    m_checkPending = true;
    // Reported on a later turn of the event loop, once the window settled.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_checkPending = false;
            QWidget* top = window();
            const QWindow* handle = top->windowHandle();
            const bool visible = isVisible() && handle && handle->isExposed() && !top->isMinimized();
            if (visible != m_visible)
                reportVisibility(visible);
        },
        Qt::QueuedConnection);
}

} // namespace zorvik
