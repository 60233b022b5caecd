#include "AppshotFlight.h"

#include "Appshots/AppshotFlightView.h"
#include "Appshots/AppshotOverlayPanel.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace zorvik {

AppshotFlight::AppshotFlight(QObject* parent)
    : QObject(parent)
{
    m_landing.setSingleShot(true);
}

AppshotFlight::~AppshotFlight() = default;

void AppshotFlight::fly(const QImage& image, const AppshotMotion::Flight& flight, std::function<void()> onLand)
{
    finish();
    const QPointF centre = flight.to.center();
    const QScreen* screen = QGuiApplication::screenAt(centre.toPoint());
    if (!screen) {
        if (onLand)
            onLand();
        return;
    }
    const QRect area = flight.from.united(flight.to)
                           .adjusted(-40, -40, 40, 40)
                           .toAlignedRect()
                           .intersected(screen->geometry());
    if (area.isEmpty()) {
        if (onLand)
            onLand();
        return;
    }
    if (!m_panel)
        m_panel = std::make_unique<AppshotOverlayPanel>();

    AppshotMotion::Flight local = flight;
    local.from.translate(-area.topLeft());
    local.to.translate(-area.topLeft());
    const bool translucent = m_panel->isTranslucent();
    auto* view = new AppshotFlightView(QRect(QPoint(0, 0), area.size()), image, local, translucent);
    if (!translucent) {
        QPointer<AppshotOverlayPanel> panel(m_panel.get());
        view->onShape = [panel](const QRegion& shape) {
            if (panel)
                panel->setMask(shape);
        };
        view->pose(0);
    }
    m_panel->setContentView(view);
    m_panel->orderFront(area);
    view->play();

    ++m_generation;
    m_onLand = std::move(onLand);
    const quint64 generation = m_generation;
    m_landing.disconnect(this);
    connect(&m_landing, &QTimer::timeout, this, [this, generation] { land(generation); });
    m_landing.start(int(std::max(0.0, flight.duration) * 1000));
}

void AppshotFlight::land(quint64 generation)
{
    m_landing.stop();
    if (std::function<void()> onLand = std::exchange(m_onLand, nullptr))
        onLand();
    QPointer<AppshotFlight> self(this);
    QTimer::singleShot(int(lingering * 1000), this, [self, generation] {
        if (self && self->m_generation == generation && !self->m_onLand && self->m_panel)
            self->m_panel->orderOut();
    });
}

void AppshotFlight::finish()
{
    m_landing.stop();
    if (std::function<void()> onLand = std::exchange(m_onLand, nullptr))
        onLand();
    if (m_panel)
        m_panel->orderOut();
}

} // namespace zorvik
