#pragma once

#include "Clock.h"
#include "CompactChatMessage.h"
#include "ReplyMarkdown.h"

#include <QLabel>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

/// A message's text. With a presentation it reveals the reply from the first
/// character to the last, the eight newest characters fading in, then settles
/// into selectable text whose links are reachable with the keyboard.
class ChatReplyText final : public QLabel {
    Q_OBJECT
public:
    explicit ChatReplyText(std::shared_ptr<Clock> clock = nullptr, QWidget* parent = nullptr);

    /// The message text in the inline Markdown subset.
    void setContent(const QString& markdown);
    /// The colour of the text (links keep the accent); the theme's text colour until set.
    void setTextColor(const QColor& color);
    /// Extra space between the lines of the text, in pixels (none until set).
    void setLineSpacing(int pixels);
    int lineSpacing() const { return m_lineSpacing; }
    /// Starts (or restarts) the reveal for another message; none settles the text.
    void setPresentation(const std::optional<ChatReplyPresentation>& presentation);

    /// Called once when the reveal ended, or at once when there is nothing to reveal.
    std::function<void()> onComplete;
    /// Called on every reveal tick.
    std::function<void()> onProgress;

    bool isRevealing() const;
    double elapsed() const { return m_elapsed; }
    /// Characters now shown.
    qsizetype visibleCharacters() const;
    const ChatReplyTiming& timing() const { return m_timing; }
    /// One step of the reveal (the timer's work, callable by tests).
    void tick();

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int tickMilliseconds = 33;
    static constexpr int tailLength = 8;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restart();
    void render();
    /// Lets the text break inside a word longer than a line.
    void breakLongWords();
    QString block(const QString& html) const;

    std::shared_ptr<Clock> m_clock;
    QColor m_textColor;
    int m_lineSpacing = 0;
    QList<ReplyMarkdown::Run> m_runs;
    QString m_plain;
    ChatReplyTiming m_timing;
    std::optional<ChatReplyPresentation> m_presentation;
    bool m_reduceMotion = false;
    double m_elapsed = 0;
    QTimer m_timer;
    bool m_taskRunning = false;
};

} // namespace zorvik
