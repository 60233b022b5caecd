#include "SharedViews.h"

#include "ElidedLabel.h"
#include "SymbolView.h"

#include <QGridLayout>
#include <QWidget>

#include <cmath>

namespace zorvik {

void inset(QWidget* view, QWidget* container, qreal amount)
{
    if (!view || !container)
        return;
    auto* grid = qobject_cast<QGridLayout*>(container->layout());
    if (!grid) {
        if (container->layout())
            return;
        grid = new QGridLayout(container);
        const int margin = int(std::lround(amount));
        grid->setContentsMargins(margin, margin, margin, margin);
        grid->setSpacing(0);
    }
    grid->addWidget(view, 0, 0);
}

ElidedLabel* label(const QString& text, qreal size, QFont::Weight weight, const QColor& color)
{
    return new ElidedLabel(text, size, weight, color);
}

SymbolView* symbol(const QString& name, qreal size, const QColor& color) { return new SymbolView(name, size, color); }

} // namespace zorvik
