#include "AppshotFlash.h"

#include "Appshots/AppshotFlashView.h"
#include "Appshots/AppshotOverlayPanel.h"

namespace zorvik {

AppshotFlash::AppshotFlash(QObject* parent)
    : QObject(parent)
{
    m_hide.setSingleShot(true);
    connect(&m_hide, &QTimer::timeout, this, &AppshotFlash::dismiss);
}

AppshotFlash::~AppshotFlash() = default;

void AppshotFlash::show(const QRect& window)
{
    const QRect area = window.adjusted(-5, -5, 5, 5);
    if (!m_panel)
        m_panel = std::make_unique<AppshotOverlayPanel>();
    auto* view = new AppshotFlashView(QRect(QPoint(0, 0), area.size()), m_panel->isTranslucent());
    view->place(QRectF(window.translated(-area.topLeft())));
    m_panel->setContentView(view);
    if (!m_panel->isTranslucent())
        m_panel->setMask(view->mask());
    m_panel->orderFront(area);
    view->play();
    m_hide.start(int(lifetime * 1000));
}

void AppshotFlash::dismiss()
{
    m_hide.stop();
    if (m_panel)
        m_panel->orderOut();
}

} // namespace zorvik
