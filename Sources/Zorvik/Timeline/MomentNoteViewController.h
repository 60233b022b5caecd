#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace zorvik {

class MomentNoteEditor;

/// The small editor in which the note of a moment is written, the content of
/// the host's popover (280 × 180). It edits text only and reports three
/// intents: save (Save or Ctrl+Return, only for a note with visible
/// characters and no composition in progress), cancel (Cancel) and dismiss
/// (Escape). The host saves, closes and resets it; a dismissed note stays as
/// a draft.
class MomentNoteViewController : public QWidget {
    Q_OBJECT
public:
    explicit MomentNoteViewController(QWidget* parent = nullptr);

    std::function<void()> onSave;
    std::function<void()> onCancel;
    std::function<void()> onDismiss;

    /// The note text; the host reads it on save and empties it on reset.
    MomentNoteEditor* editor() const { return m_editor; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* placeholder() const { return m_placeholder; }

    /// Shows the placeholder only while the text is empty and enables Save
    /// only for text that is not blank. Runs after every change; the host
    /// calls it after replacing the text.
    void updateEditorState();
    /// Empties the editor and forgets its undo history (the host's reset).
    void reset();

    void saveNote();
    void cancelNote();

    static constexpr QSize preferredSize{280, 180};

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MomentNoteEditor* m_editor;
    QPushButton* m_save;
    QPushButton* m_cancel;
    QLabel* m_placeholder;
};

} // namespace zorvik
