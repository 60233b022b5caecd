#include "AppshotOverlayPanel.h"

#include "Platform/DesktopCompositing.h"
#include "KitAccessibility.h"

namespace zorvik {

AppshotOverlayPanel::AppshotOverlayPanel()
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                  | Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint)
    , m_translucent(DesktopCompositing::isActive())
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    if (m_translucent) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    KitAccessibility::hide(*this);
}

AppshotOverlayPanel::~AppshotOverlayPanel() = default;

void AppshotOverlayPanel::setContentView(QWidget* view)
{
    if (m_content == view)
        return;
    delete m_content;
    m_content = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
    }
}

void AppshotOverlayPanel::orderFront(const QRect& frame)
{
    setGeometry(frame);
    if (m_content)
        m_content->setGeometry(rect());
    show();
    raise();
}

void AppshotOverlayPanel::orderOut()
{
    hide();
    setContentView(nullptr);
    clearMask();
}

void AppshotOverlayPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
}

} // namespace zorvik
