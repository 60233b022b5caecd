#pragma once

#include "ActivityEvent.h"

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;

namespace zorvik {

/// Texts and labels shared by the home widgets.
namespace HomeWidgetText {

/// The application id under which notes written in the app are recorded.
inline constexpr const char* personalNoteApplicationID = "zorvik.manual";

bool isPersonalNote(const ActivityEvent& event);
/// The text of a moment: its note trimmed when not blank, else the window
/// title as stored when not empty, else the application name (not for
/// personal notes), else "Personal note".
QString momentText(const ActivityEvent& event);
/// A word-wrapping plain-text label in the system font.
QLabel* wrapping(const QString& text, qreal size, QFont::Weight weight, const QColor& color);
void setColor(QLabel& label, const QColor& color);

} // namespace HomeWidgetText

} // namespace zorvik
