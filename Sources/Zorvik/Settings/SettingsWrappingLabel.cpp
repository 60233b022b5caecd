#include "SettingsWrappingLabel.h"

#include "Theme.h"

#include <QLayout>

namespace zorvik {

SettingsWrappingLabel::SettingsWrappingLabel(const QString& text, const QColor& color, bool selectable, QWidget* parent)
    : QLabel(text, parent)
{
    setFont(Theme::font(12));
    setWordWrap(true);
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, color);
    setPalette(colours);
    // Inside a button (a navigation row) a label would take the button's text role.
    setForegroundRole(QPalette::WindowText);
    // One line until the label knows its width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(1);
    setFixedHeight(fontMetrics().lineSpacing() + 1);
}

void SettingsWrappingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void SettingsWrappingLabel::fit()
{
    if (width() <= 1)
        return;
    const int fitting = heightForWidth(width());
    if (fitting <= 0 || fitting == height())
        return;
    setFixedHeight(fitting);
    // Lay the page out again now, so that the text shows whole at once.
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (widget->layout())
            widget->layout()->activate();
    }
}

} // namespace zorvik
