#include "BackgroundFocus.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <array>
#include <utility>

namespace zorvik {

namespace {

/// The widgets that take clicks as controls of their own; any other widget
/// that takes the focus by click (a page, a panel, a scroll area of widgets)
/// is a background.
constexpr std::array controlClasses {
    "QAbstractButton", "QLineEdit",  "QAbstractSpinBox", "QComboBox",        "QAbstractSlider",
    "QLabel",          "QTabBar",    "QMenu",            "QMenuBar",         "QKeySequenceEdit",
};

/// Whether Qt would give `widget` the focus for a click (as its own focus
/// rule asks, the widget and the end of its focus proxies alike).
bool takesClickFocus(const QWidget& widget)
{
    const QWidget* proxy = &widget;
    while (proxy->focusProxy())
        proxy = proxy->focusProxy();
    return (widget.focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus
        && (proxy->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus;
}

QWidget* widgetOf(const QWindow* window)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window)
            return top;
    return nullptr;
}

} // namespace

BackgroundFocus* BackgroundFocus::install(QObject* parent)
{
    return new BackgroundFocus(parent ? parent : QCoreApplication::instance());
}

BackgroundFocus::BackgroundFocus(QObject* parent)
    : QObject(parent)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

BackgroundFocus::~BackgroundFocus()
{
    restore();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool BackgroundFocus::isBackground(const QWidget& widget)
{
    // A widget that hands its focus on leaves the choice to the one it hands it to.
    if (widget.focusProxy())
        return false;
    if (qobject_cast<const QScrollArea*>(&widget))
        return true;
    // Text and item views scroll too, and are controls.
    if (qobject_cast<const QAbstractScrollArea*>(&widget))
        return false;
    for (const char* control : controlClasses)
        if (widget.inherits(control))
            return false;
    return true;
}

bool BackgroundFocus::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    if (watched->isWidgetType()) {
        // The press has reached its widget: Qt has chosen the focus by now.
        restore();
        return QObject::eventFilter(watched, event);
    }
    // The press as the window system delivers it, before Qt hands it (and
    // the focus with it) to the widget under the pointer.
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window || !event->spontaneous() || QApplication::activePopupWidget() || QWidget::mouseGrabber())
        return QObject::eventFilter(watched, event);
    QWidget* top = widgetOf(window);
    if (!top)
        return QObject::eventFilter(watched, event);
    restore();
    const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
    QWidget* target = top->childAt(position);
    if (!target)
        target = top;
    // Qt's own walk: from the widget under the pointer up to its window, the
    // first enabled widget that takes the focus by click gets it; one that
    // has the focus already ends the walk.
    QPoint local = target->mapFrom(top, position);
    for (QWidget* widget = target; widget;) {
        if (widget->isEnabled() && widget->rect().contains(local) && takesClickFocus(*widget)) {
            if (!isBackground(*widget))
                break;
            m_setAside.append({ widget, widget->focusPolicy() });
            widget->setFocusPolicy(Qt::FocusPolicy(widget->focusPolicy() & ~Qt::ClickFocus));
        }
        if (widget->isWindow())
            break;
        if ((widget->focusProxy() ? widget->focusProxy() : widget)->hasFocus())
            break;
        local += widget->pos();
        widget = widget->parentWidget();
    }
    // Should the press never reach a widget (a filter took it), the policies
    // come back on the next turn of the event loop all the same.
    if (!m_setAside.isEmpty())
        QTimer::singleShot(0, this, &BackgroundFocus::restore);
    return QObject::eventFilter(watched, event);
}

void BackgroundFocus::restore()
{
    for (const auto& [widget, policy] : std::exchange(m_setAside, {}))
        if (widget)
            widget->setFocusPolicy(policy);
}

} // namespace zorvik
