#pragma once

#include <QPlainTextEdit>

#include <functional>

namespace zorvik {

/// The text box of the moment note editor: plain text; Return inserts a line
/// break; Escape asks to dismiss unless an input-method composition is in
/// progress (then the input method gets it).
class MomentNoteEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MomentNoteEditor(QWidget* parent = nullptr);

    /// Whether an input-method composition (pre-edit text) is in progress.
    bool hasMarkedText() const { return m_hasMarkedText; }

    std::function<void()> onEscape;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool m_hasMarkedText = false;
};

} // namespace zorvik
