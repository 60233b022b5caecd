#pragma once

#include "Clock.h"
#include "CompactChatMessage.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QToolButton;

namespace zorvik {

class ChatReplyText;

/// One message of the conversation: a question in a tinted bubble on the
/// right, or an answer as plain text on the left with the time it took above
/// it, its hint below and a menu of the events it cites. Holds no state of its
/// own: everything comes from the message, everything it does goes out through
/// its actions.
class ChatMessageRow final : public QWidget {
    Q_OBJECT
public:
    /// Space kept free beside a question's bubble, and beside an answer.
    static constexpr int userLeading = 28;
    static constexpr int assistantTrailing = 12;

    ChatMessageRow(const CompactChatMessage& message, const std::optional<ChatReplyPresentation>& presentation,
                   int spacing, std::shared_ptr<Clock> clock = nullptr, QWidget* parent = nullptr);

    /// Shows another state of the same message; a running reveal carries on.
    void update(const CompactChatMessage& message, const std::optional<ChatReplyPresentation>& presentation,
                int spacing);

    std::function<void(const QString& eventID)> onSource;
    std::function<void()> onRevealComplete;
    std::function<void()> onRevealProgress;

    const CompactChatMessage& message() const { return m_message; }
    int spacing() const { return m_spacing; }
    ChatReplyText* textView() const { return m_text; }
    /// "Worked for …", or null.
    QWidget* workLine() const { return m_workLine; }
    /// The hint under an answer, or null.
    QWidget* hint() const { return m_hint; }
    /// The sources menu button, or null.
    QToolButton* sourcesButton() const { return m_sources; }
    /// The frame of the text's column (the bubble of a question).
    QRect columnRect() const { return columnFrame(width()); }

    /// "Worked for %llds" with whole seconds (never below zero); none for a
    /// duration that is not a number.
    static std::optional<QString> workText(double seconds);
    /// Extra space between the lines of the message text.
    static int lineSpacing(CompactChatMessage::Role role);
    /// Puts the message's own text (its Markdown source) on the clipboard.
    void copyText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isUser() const { return m_message.role == CompactChatMessage::Role::user; }
    QRect columnFrame(int width) const;
    QMargins columnPadding() const;
    /// Lays the column's children out in `inner`; returns the height used.
    int layoutColumn(const QRect& inner, bool apply) const;
    int naturalTextWidth() const;
    void rebuildParts();
    void showContextMenu(const QPoint& position);

    CompactChatMessage m_message;
    std::optional<ChatReplyPresentation> m_presentation;
    int m_spacing = 0;
    ChatReplyText* m_text;
    QWidget* m_workLine = nullptr;
    QLabel* m_workLabel = nullptr;
    QWidget* m_hint = nullptr;
    QLabel* m_hintLabel = nullptr;
    QToolButton* m_sources = nullptr;
    QMenu* m_sourcesMenu = nullptr;
};

} // namespace zorvik
