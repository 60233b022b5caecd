#include "ChatTranscript.h"

#include "L10n.h"
#include "Motion.h"

#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace zorvik {

void ChatTranscriptController::setFollowsLatest(bool follows)
{
    if (follows == m_followsLatest)
        return;
    m_followsLatest = follows;
    Q_EMIT followsLatestChanged(follows);
}

void ChatTranscriptController::beginFollowing(bool animated)
{
    setFollowsLatest(true);
    if (m_scrollView && m_scrollView->content())
        m_scrollView->scrollTo(m_scrollView->verticalScrollBar()->maximum(), animated);
}

void ChatTranscriptController::showOverview(bool animated)
{
    setFollowsLatest(false);
    if (m_scrollView)
        m_scrollView->scrollTo(0, animated);
}

void ChatTranscriptController::followLatestIfNeeded(bool animated)
{
    if (m_followsLatest && m_scrollView && m_scrollView->content())
        m_scrollView->scrollTo(m_scrollView->verticalScrollBar()->maximum(), animated);
}

ChatTranscriptScrollView::ChatTranscriptScrollView(ChatTranscriptController& controller, QWidget* parent)
    : QScrollArea(parent)
    , m_controller(controller)
{
    controller.setScrollView(this);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setViewportMargins(2, 0, 2, 0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setObjectName(QStringLiteral("chat-transcript"));
    // A child asking for a new size posts its layout request to the viewport.
    viewport()->installEventFilter(this);
    setAccessibleName(L10n::tr("Conversation"));

    m_scroll.setDuration(280);
    m_scroll.setEasingCurve(Motion::settle());
    connect(&m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const bool adjusting = m_isAdjustingProgrammatically;
        m_isAdjustingProgrammatically = true;
        verticalScrollBar()->setValue(value.toInt());
        m_isAdjustingProgrammatically = adjusting;
    });
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] {
        if (!m_isAdjustingProgrammatically && (m_isUserScrolling || m_isHandlingScrollWheel))
            m_controller.setFollowsLatest(isAtBottom());
    });
    connect(bar, &QScrollBar::sliderPressed, this, [this] {
        m_scroll.stop();
        m_isUserScrolling = true;
    });
    connect(bar, &QScrollBar::sliderReleased, this, [this] {
        m_isUserScrolling = false;
        m_controller.setFollowsLatest(isAtBottom());
    });
    // Keyboard and scroll-bar page steps are the reader's own scrolling too.
    connect(bar, &QScrollBar::actionTriggered, this, [this](int) {
        QPointer<ChatTranscriptScrollView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && !self->m_isAdjustingProgrammatically)
                self->m_controller.setFollowsLatest(self->isAtBottom());
        });
    });
}

ChatTranscriptScrollView::~ChatTranscriptScrollView()
{
    if (m_controller.scrollView() == this)
        m_controller.setScrollView(nullptr);
}

void ChatTranscriptScrollView::install(QWidget* content)
{
    const int width = std::max(viewport()->width(), 1);
    const int height = std::max(viewport()->height(), 200);
    content->resize(width, height);
    content->installEventFilter(this);
    setWidget(content);
    // The scroll area makes its widget paint a background; the page's own shows through.
    content->setAutoFillBackground(false);
    m_pendingContentHeight = -1;
    scheduleContentMeasurement();
}

int ChatTranscriptScrollView::bottomOffset() const
{
    return std::max(m_pendingContentHeight - viewport()->height(), 0);
}

bool ChatTranscriptScrollView::isAtBottom() const
{
    if (!widget())
        return true;
    const int remaining = widget()->height() - (verticalScrollBar()->value() + viewport()->height());
    return std::max(remaining, 0) <= bottomTolerance;
}

void ChatTranscriptScrollView::scheduleContentMeasurement()
{
    if (m_hasScheduledMeasurement)
        return;
    m_hasScheduledMeasurement = true;
    QPointer<ChatTranscriptScrollView> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->m_hasScheduledMeasurement = false;
        self->measureContent();
    });
}

void ChatTranscriptScrollView::measureContent()
{
    QWidget* content = widget();
    if (m_isMeasuringContent || !content || viewport()->width() <= 1)
        return;
    m_isMeasuringContent = true;
    const int width = viewport()->width();
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    if (content->width() != width)
        content->resize(width, content->height());
    if (height > 0)
        setContentHeight(height);
    m_isMeasuringContent = false;
}

void ChatTranscriptScrollView::setContentHeight(int height)
{
    if (height <= 0 || !widget() || height == m_pendingContentHeight)
        return;
    m_pendingContentHeight = height;
    const int y0 = verticalScrollBar()->value();
    const bool adjusting = m_isAdjustingProgrammatically;
    m_isAdjustingProgrammatically = true;
    widget()->resize(std::max(viewport()->width(), 1), height);
    // A content that is not shown yet gets its resize event late, and with it
    // the scroll range: the range must hold the new bottom now.
    verticalScrollBar()->setRange(0, bottomOffset());
    int target = bottomOffset();
    if (m_scroll.state() == QAbstractAnimation::Running) {
        // A scroll of the page's (to the overview at the top, to the latest
        // message at the bottom) runs on to its end: the cards it goes to may
        // be what just changed the height. While following it ends at the
        // new bottom, otherwise where it was going, within the new range.
        m_scroll.setEndValue(m_controller.followsLatest() ? target : std::min(m_scroll.endValue().toInt(), target));
    } else {
        if (!m_controller.followsLatest())
            target = std::min(target, std::max(y0, 0));
        verticalScrollBar()->setValue(target);
    }
    m_isAdjustingProgrammatically = adjusting;
}

void ChatTranscriptScrollView::scrollTo(int y, bool animated)
{
    const bool adjusting = m_isAdjustingProgrammatically;
    m_isAdjustingProgrammatically = true;
    m_scroll.stop();
    const int target = std::clamp(y, 0, verticalScrollBar()->maximum());
    if (animated && Motion::shouldAnimate(this) && target != verticalScrollBar()->value()) {
        m_scroll.setStartValue(verticalScrollBar()->value());
        m_scroll.setEndValue(target);
        m_scroll.start();
    } else {
        verticalScrollBar()->setValue(target);
    }
    m_isAdjustingProgrammatically = adjusting;
}

void ChatTranscriptScrollView::wheelEvent(QWheelEvent* event)
{
    m_scroll.stop();
    m_isHandlingScrollWheel = true;
    QScrollArea::wheelEvent(event);
    m_controller.setFollowsLatest(isAtBottom());
    m_isHandlingScrollWheel = false;
}

void ChatTranscriptScrollView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    measureContent();
    if (m_controller.followsLatest() && widget()) {
        const bool adjusting = m_isAdjustingProgrammatically;
        m_isAdjustingProgrammatically = true;
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        m_isAdjustingProgrammatically = adjusting;
    }
}

bool ChatTranscriptScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // The content takes its new height before its layout places the
        // rows in it: laid out in the old height, rows that grew (an answer
        // that arrived, a line more of a reveal) would squeeze the others
        // for a frame, their last lines and Sources cut off.
        if (watched == widget())
            measureContent();
        else if (watched == viewport())
            scheduleContentMeasurement();
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace zorvik
