#include "KitAccessibility.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <QWidget>

namespace zorvik {

namespace {

constexpr const char* hiddenProperty = "zorvikAccessibilityHidden";

class HiddenAccessible final : public QAccessibleWidget {
public:
    explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
    QString text(QAccessible::Text) const override { return {}; }
};

/// A scroll area as Qt presents it (its viewport, the containers of its shown
/// scroll bars, its shown corner widget), with every index checked. Qt 6.4's
/// own scroll-area interface takes the child at any index it is asked for
/// without checking it: a client that counted the children while a scroll bar
/// showed and asks for the last one after the bar hid (a page swap, a page that
/// got shorter) makes it read past the end of its list and crash the program.
class ScrollAreaAccessible final : public QAccessibleWidget {
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea* area) : QAccessibleWidget(area, QAccessible::Client) {}

    bool isValid() const override { return QAccessibleWidget::isValid() && area() && area()->viewport(); }
    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QWidgetList list = children();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index)) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(children().indexOf(static_cast<QWidget*>(child->object())));
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!area() || !area()->isVisible())
            return nullptr;
        const QWidgetList list = children();
        for (int index = 0; index < list.size(); ++index) {
            QWidget* each = list.at(index);
            if (QRect(each->mapToGlobal(QPoint(0, 0)), each->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(each);
        }
        return nullptr;
    }

private:
    QAbstractScrollArea* area() const { return static_cast<QAbstractScrollArea*>(widget()); }

    QWidgetList children() const
    {
        QWidgetList list;
        QAbstractScrollArea* scroll = area();
        if (!scroll)
            return list;
        if (QWidget* viewport = scroll->viewport())
            list.append(viewport);
        for (QScrollBar* bar : { scroll->horizontalScrollBar(), scroll->verticalScrollBar() })
            if (bar && bar->isVisible() && bar->parentWidget())
                list.append(bar->parentWidget());
        if (QWidget* corner = scroll->cornerWidget(); corner && corner->isVisible())
            list.append(corner);
        return list;
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (object->property(hiddenProperty).toBool())
        return new HiddenAccessible(static_cast<QWidget*>(object));
    // The two classes for which Qt makes its scroll-area interface; views and
    // text editors are named earlier in their class chain and keep their own.
    if (className == QLatin1String("QScrollArea") || className == QLatin1String("QAbstractScrollArea")) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(object))
            return new ScrollAreaAccessible(area);
    }
    return nullptr;
}

} // namespace

void KitAccessibility::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void KitAccessibility::hide(QWidget& widget)
{
    install();
    widget.setProperty(hiddenProperty, true);
}

} // namespace zorvik
