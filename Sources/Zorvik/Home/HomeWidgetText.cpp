#include "Home/HomeWidgetText.h"

#include "Theme.h"

#include "L10n.h"

#include <QLabel>

namespace zorvik::HomeWidgetText {

bool isPersonalNote(const ActivityEvent& event)
{
    return event.context.applicationID == QLatin1String(personalNoteApplicationID);
}

QString momentText(const ActivityEvent& event)
{
    if (event.note) {
        const QString note = event.note->trimmed();
        if (!note.isEmpty())
            return note;
    }
    if (event.context.windowTitle && !event.context.windowTitle->isEmpty())
        return *event.context.windowTitle;
    if (!isPersonalNote(event))
        return event.context.applicationName;
    return L10n::tr("Personal note");
}

QLabel* wrapping(const QString& text, qreal size, QFont::Weight weight, const QColor& color)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(Theme::font(size, weight));
    setColor(*label, color);
    return label;
}

void setColor(QLabel& label, const QColor& color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label.setPalette(palette);
}

} // namespace zorvik::HomeWidgetText
