#include "KitAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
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

QAccessibleInterface* factory(const QString&, QObject* object)
{
    if (object && object->isWidgetType() && object->property(hiddenProperty).toBool())
        return new HiddenAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void KitAccessibility::hide(QWidget& widget)
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
    widget.setProperty(hiddenProperty, true);
}

} // namespace zorvik
