#include "WindowEdge.h"

#include "Theme.h"

#include <QBitmap>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace zorvik {

WindowEdge* WindowEdge::install(QWidget& window, qreal radius, bool translucent, const QColor& fill)
{
    return new WindowEdge(window, radius, translucent, fill);
}

WindowEdge::WindowEdge(QWidget& window, qreal radius, bool translucent, const QColor& fill)
    : QWidget(&window), m_window(window), m_radius(radius), m_translucent(translucent), m_fill(fill)
{
    setObjectName(QStringLiteral("window-edge"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Without a compositor a translucent window shows black where it is clear.
    window.setAttribute(Qt::WA_TranslucentBackground, translucent);
    window.installEventFilter(this);
    follow();
}

void WindowEdge::follow()
{
    setGeometry(m_window.rect());
    raise();
    if (m_translucent || m_window.size().isEmpty()) {
        m_window.clearMask();
        return;
    }
    QBitmap shape(m_window.size());
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRectF(m_window.rect()), m_radius, m_radius);
    painter.end();
    m_window.setMask(shape);
}

bool WindowEdge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
            follow();
            break;
        case QEvent::ChildAdded:
            raise();
            break;
        case QEvent::Paint:
            if (m_fill.isValid()) {
                QPainter painter(&m_window);
                painter.setRenderHint(QPainter::Antialiasing, m_translucent);
                QPainterPath path;
                path.addRoundedRect(QRectF(m_window.rect()), m_radius, m_radius);
                painter.fillPath(path, m_translucent ? m_fill : Theme::opaque(m_fill));
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WindowEdge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    if (m_translucent) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::Border::selected(), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius - 0.5, m_radius - 0.5);
    } else {
        // Along the shape's own edge, pixel for pixel.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Theme::opaque(Theme::Border::selected()), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0, 0, -1, -1), m_radius, m_radius);
    }
}

} // namespace zorvik
