#include "SettingsPathView.h"

#include "Theme.h"

#include <QLayout>
#include <QTextDocument>

#include <cmath>

namespace zorvik {

SettingsPathView::SettingsPathView(const QString& path, const QColor& color, QWidget* parent) : QTextEdit(parent)
{
    setPlainText(path);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameStyle(QFrame::NoFrame);
    setWordWrapMode(QTextOption::WrapAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(Theme::font(12));
    document()->setDocumentMargin(0);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, color);
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(1);
    setFixedHeight(fontMetrics().lineSpacing() + 2);
}

void SettingsPathView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    fit();
}

void SettingsPathView::fit()
{
    document()->setTextWidth(viewport()->width());
    const int fitting = int(std::ceil(document()->size().height())) + 2;
    if (fitting == height())
        return;
    setFixedHeight(fitting);
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (widget->layout())
            widget->layout()->activate();
    }
}

} // namespace zorvik
