#include "Timeline/MomentNoteEditor.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace zorvik {

MomentNoteEditor::MomentNoteEditor(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setUndoRedoEnabled(true);
    setTabChangesFocus(true);
}

void MomentNoteEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !m_hasMarkedText) {
        if (onEscape)
            onEscape();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MomentNoteEditor::inputMethodEvent(QInputMethodEvent* event)
{
    m_hasMarkedText = !event->preeditString().isEmpty();
    QPlainTextEdit::inputMethodEvent(event);
}

} // namespace zorvik
