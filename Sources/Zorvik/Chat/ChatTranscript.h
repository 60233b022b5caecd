#pragma once

#include <QObject>
#include <QPointer>
#include <QScrollArea>
#include <QVariantAnimation>

namespace zorvik {

class ChatTranscriptScrollView;

/// Whether the transcript follows its latest message, and the page's scroll commands.
class ChatTranscriptController final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool followsLatest() const { return m_followsLatest; }
    void setFollowsLatest(bool follows);
    ChatTranscriptScrollView* scrollView() const { return m_scrollView; }
    void setScrollView(ChatTranscriptScrollView* view) { m_scrollView = view; }

    /// Follows again and scrolls to the bottom.
    void beginFollowing(bool animated);
    /// Stops following and scrolls to the top, where the overview cards are.
    void showOverview(bool animated);
    /// Scrolls to the bottom only while following.
    void followLatestIfNeeded(bool animated);

Q_SIGNALS:
    void followsLatestChanged(bool follows);

private:
    bool m_followsLatest = true;
    QPointer<ChatTranscriptScrollView> m_scrollView;
};

/// The scroll view of the transcript: sizes its document to the content,
/// keeps to the bottom while following and leaves the reading position alone
/// (clamped to the new bottom) once the reader scrolled up.
class ChatTranscriptScrollView final : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int bottomTolerance = 24;

    ChatTranscriptScrollView(ChatTranscriptController& controller, QWidget* parent = nullptr);
    ~ChatTranscriptScrollView() override;

    /// Hands over the transcript content (the view takes it).
    void install(QWidget* content);
    QWidget* content() const { return widget(); }
    bool isAtBottom() const;
    /// One measurement at the next turn of the event loop, however many requests come.
    void scheduleContentMeasurement();
    /// Measures the content now and gives it its height, before anything is
    /// drawn: for rows just added or shown, which Qt lays out at once in the
    /// content's old height.
    void measureContent();
    void scrollTo(int y, bool animated);
    /// An animated scroll of the page's is on its way.
    bool isScrolling() const { return m_scroll.state() == QAbstractAnimation::Running; }
    int contentHeight() const { return m_pendingContentHeight; }
    ChatTranscriptController& controller() const { return m_controller; }

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setContentHeight(int height);
    int bottomOffset() const;
    void userScrolled();

    ChatTranscriptController& m_controller;
    int m_pendingContentHeight = -1;
    bool m_hasScheduledMeasurement = false;
    bool m_isMeasuringContent = false;
    bool m_isAdjustingProgrammatically = false;
    bool m_isHandlingScrollWheel = false;
    bool m_isUserScrolling = false;
    QVariantAnimation m_scroll;
};

} // namespace zorvik
