#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPlainTextEdit>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <optional>

namespace zorvik {

/// The editor of the chat composer: plain text, Return reported to the
/// composer, line breaks with a modifier held, nothing sent while an input
/// method is composing.
class ChatComposerTextView final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ChatComposerTextView(QWidget* parent = nullptr);

    /// Whether an input method holds uncommitted (pre-edit) text.
    bool hasMarkedText() const { return !m_preedit.isEmpty(); }
    /// Commits the pre-edit text as typed text.
    void commitMarkedText();
    /// Space above the text and, below it, space the text does not use.
    void setVerticalInsets(int top, int bottom);
    int verticalInset() const { return m_inset; }

    /// Plain Return (no Shift, Control, Alt or Meta, no composition): the
    /// composer decides; returning false lets the editor handle it.
    std::function<void()> onReturn;
    std::function<void(bool)> onFocusChange;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_preedit;
    int m_inset = 3;
    int m_bottomInset = 0;
};

/// A round, image-only button of the composer.
class ComposerIconButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit ComposerIconButton(QWidget* parent = nullptr);
    void setSymbol(const QString& name, qreal pointSize, bool animated);
    const QString& symbol() const { return m_symbol; }
    void setTint(const QColor& tint);
    const QColor& tint() const { return m_tint; }
    void setFill(const QColor& fill, bool animated);
    QColor fill() const { return m_fill; }
    QSize sizeHint() const override { return QSize(28, 28); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QString m_previousSymbol;
    qreal m_pointSize = 13;
    QColor m_tint;
    QColor m_fill = Qt::transparent;
    QVariantAnimation m_swap;
    QVariantAnimation m_fillAnimation;
    qreal m_swapProgress = 1;
};

/// The chat's message field: an editor that grows from one to three lines, a
/// send button that turns into stop while an answer runs, and (once a
/// conversation exists) a button that switches to the overview cards. It never
/// keeps the draft itself: every edit goes out through `onTextChange`, and
/// `update` mirrors what the host holds.
class ChatComposer final : public QWidget {
    Q_OBJECT
public:
    struct State {
        QString text;
        bool isFocused = false;
        bool isRunning = false;
        bool isEnabled = true;
        bool showsWidgetToggle = false;
        bool showsOverview = false;
        int focusRevision = 0;
    };

    explicit ChatComposer(QWidget* parent = nullptr);
    ~ChatComposer() override;

    std::function<void(const QString&)> onTextChange;
    std::function<void(bool)> onFocusChange;
    std::function<void()> onSubmit;
    std::function<void()> onStop;
    std::function<void()> onToggleWidgets;

    void update(const State& state);

    ChatComposerTextView& editor() { return *m_editor; }
    QLabel& placeholder() { return *m_placeholder; }
    ComposerIconButton& sendButton() { return *m_send; }
    ComposerIconButton& widgetsButton() { return *m_widgets; }
    /// The editor's distance from the leading edge.
    int editorLeading() const { return m_editorLeading; }
    /// Lines the field grows to; beyond them the text scrolls.
    static constexpr qreal visibleLines = 3;
    /// The height for a width: one to three lines, 40 px at least.
    int composerHeight(int width) const;
    bool canSend() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return composerHeight(width); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void updateAffordances();
    void submitDraft();
    void scheduleFocusUpdate();
    void layoutChildren();
    /// The height of the editor's text laid out at `width`, and its line height.
    std::pair<qreal, qreal> contentHeight(int width) const;
    void setEditorLeading(int leading);
    void textChanged();

    ChatComposerTextView* m_editor;
    QLabel* m_placeholder;
    ComposerIconButton* m_send;
    ComposerIconButton* m_widgets;
    QVariantAnimation m_leadingAnimation;
    int m_editorLeading = 8;
    bool m_isRunning = false;
    bool m_isEnabled = true;
    bool m_showsOverview = false;
    bool m_isSynchronizing = false;
    bool m_hasFocus = false;
    std::optional<bool> m_requestedFocus;
    int m_focusRequestRevision = 0;
    int m_appliedFocusRevision = 0;
    std::optional<QString> m_lastWidgetsSymbol;
    std::optional<bool> m_lastSendSymbol;
};

} // namespace zorvik
