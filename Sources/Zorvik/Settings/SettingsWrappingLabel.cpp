#include "SettingsWrappingLabel.h"

#include "Theme.h"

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
    // As wide as its column gives, as tall as its lines are at that width: the
    // layouts ask the height for each width they try, so no height measured at
    // a passing width stays behind.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setMinimumWidth(1);
}

QSize SettingsWrappingLabel::sizeHint() const
{
    return QSize(QLabel::sizeHint().width(), heightForWidth(width() > 1 ? width() : QLabel::sizeHint().width()));
}

QSize SettingsWrappingLabel::minimumSizeHint() const
{
    return QSize(1, fontMetrics().lineSpacing());
}

} // namespace zorvik
