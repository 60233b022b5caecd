#include "TimelineEventCell.h"

#include "ActionButton.h"
#include "ApplicationIcons.h"
#include "ContentActionButton.h"
#include "Graphemes.h"
#include "L10n.h"
#include "Theme.h"
#include "TimelineCellStyle.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zorvik {

namespace {

bool usableDimensions(const ActivityEvent& event)
{
    return event.appshot && event.appshot->imageWidth && event.appshot->imageHeight
        && *event.appshot->imageWidth >= 1 && *event.appshot->imageHeight >= 1;
}

/// The thumbnail frame: the image drawn filling it, rounded, with a hairline
/// border on the skeleton colour while no image has arrived.
class ThumbnailFrame : public QLabel {
public:
    QImage image;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF frame = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        QPainterPath path;
        path.addRoundedRect(frame, 8, 8);
        painter.fillPath(path, Theme::Surface::skeleton());
        if (!image.isNull()) {
            painter.save();
            painter.setClipPath(path);
            painter.drawImage(rect(), image);
            painter.restore();
        }
        painter.setPen(QPen(Theme::border(), 0.5));
        painter.drawPath(path);
    }
};

} // namespace

TimelineEventCell::TimelineEventCell(QWidget* parent) : QWidget(parent)
{
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("timeline-application-icon"));
    m_icon->setAlignment(Qt::AlignCenter);
    m_title = TimelineCellStyle::wrappingLabel(TimelineCellStyle::TextStyle::title, Theme::text());
    m_title->setParent(this);
    m_timeLabel = TimelineCellStyle::timeLabel(Theme::secondary());
    m_timeLabel->setParent(this);
    m_context = TimelineCellStyle::wrappingLabel(TimelineCellStyle::TextStyle::plain, Theme::secondary());
    m_context->setParent(this);
    m_note = TimelineCellStyle::wrappingLabel(TimelineCellStyle::TextStyle::selectable, Theme::secondary());
    m_note->setParent(this);
    m_thumbnail = new ThumbnailFrame;
    m_thumbnail->setParent(this);
    m_thumbnail->setObjectName(QStringLiteral("timeline-appshot-image"));
    m_preview = TimelineCellStyle::wrappingLabel(TimelineCellStyle::TextStyle::selectable, Theme::secondary());
    m_preview->setParent(this);
    m_inspect = new ContentActionButton(L10n::tr("Read captured text"), [this] {
        if (onInspect && m_event)
            onInspect(*m_event);
    }, this);
    m_inspect->setTint(Theme::secondary());
    m_delete = new ActionButton(QStringLiteral("xmark"), L10n::tr("Delete this event"),
                                Theme::muted(), false, this);
    QPointer<TimelineEventCell> weak(this);
    m_delete->actionHandler = [weak] {
        if (weak && weak->onDelete && weak->m_event)
            weak->onDelete(*weak->m_event);
    };
    setAccessibleName(QString());
}

std::pair<QString, QString> TimelineEventCell::description(const ActivityEvent& event)
{
    switch (event.kind) {
    case ActivityKind::appActivated:
        return {L10n::format("Switched to %@", displayName(event.context)), QStringLiteral("app")};
    case ActivityKind::windowChanged:
        return {L10n::tr("Window changed"), QStringLiteral("macwindow")};
    case ActivityKind::contentChanged:
        return {L10n::tr("Content updated"), QStringLiteral("text.alignleft")};
    case ActivityKind::moment:
        return {L10n::tr("A moment saved"), QStringLiteral("bookmark.fill")};
    case ActivityKind::appshot:
        return {L10n::tr("Appshot"), QStringLiteral("camera.viewfinder")};
    case ActivityKind::click:
        return {event.targetRole == QStringLiteral("AXButton") ? L10n::tr("Clicked a button")
                                                               : L10n::tr("Clicked"),
                QStringLiteral("cursorarrow.click")};
    case ActivityKind::drag:
        return {L10n::tr("Dragged"), QStringLiteral("hand.draw")};
    case ActivityKind::inputBurst:
        return {L10n::plural("Input activity · %d key presses", nullptr, event.count),
                QStringLiteral("keyboard")};
    case ActivityKind::shortcut:
        return {event.shortcut ? *event.shortcut : L10n::tr("Keyboard shortcut"),
                QStringLiteral("command")};
    case ActivityKind::submit:
        return {L10n::tr("Pressed Return"), QStringLiteral("return")};
    }
    return {QString(), QStringLiteral("app")};
}

QString TimelineEventCell::displayName(const ActivityContext& context)
{
    return context.applicationID == QLatin1String("zorvik.manual") ? L10n::tr("Personal note")
                                                                   : context.applicationName;
}

QSize TimelineEventCell::thumbnailSize(const ActivityEvent& event, int width)
{
    if (!usableDimensions(event))
        return {0, 0};
    const double maximum = std::min(width, 220);
    const double ratio = double(*event.appshot->imageHeight) / double(*event.appshot->imageWidth);
    if (ratio * maximum > 140)
        return {int(std::floor(140 / ratio)), 140};
    return {int(std::floor(maximum)), int(std::floor(ratio * maximum))};
}

TimelineEventCell::Content TimelineEventCell::content(const ActivityEvent& event)
{
    Content content;
    content.title = description(event).first;
    const QString name = displayName(event.context);
    QStringList parts;
    for (const QString& part : {name, event.context.windowTitle.value_or(QString())}) {
        if (!part.isEmpty())
            parts << part;
    }
    content.context = parts.join(QStringLiteral(" · "));
    content.showsContext = !content.context.isEmpty();
    content.note = event.note.value_or(QString());
    content.showsNote = !content.note.isEmpty();
    content.preview = event.content ? Graphemes::prefix(event.content->text, 240) : QString();
    content.showsPreview = event.content.has_value();
    content.previewLines = event.kind == ActivityKind::appshot ? 2 : 4;
    content.showsInspect = event.content || event.kind == ActivityKind::appshot;
    content.showsThumbnail = usableDimensions(event);
    content.appshot = event.appshot;
    return content;
}

void TimelineEventCell::configure(const ActivityEvent& event, const QString& time)
{
    if (m_event && *m_event == event && m_time == time) {
        requestThumbnail();
        return;
    }
    m_event = event;
    m_time = time;
    m_content = content(event);
    const QString symbol = description(event).second;
    const QString name = displayName(event.context);
    m_title->setText(m_content.title);
    m_timeLabel->setText(time);
    ApplicationIcons::configure(*m_icon, event.context.applicationID, name, symbol);

    m_context->setText(m_content.context);
    m_context->setToolTip(m_content.context);
    m_context->setHidden(!m_content.showsContext);
    m_note->setText(m_content.note);
    m_note->setHidden(!m_content.showsNote);
    m_preview->setText(m_content.preview);
    m_preview->setHidden(!m_content.showsPreview);

    const bool isAppshot = event.kind == ActivityKind::appshot;
    m_inspect->setHidden(!m_content.showsInspect);
    m_inspect->setText(isAppshot ? L10n::tr("View appshot")
                                 : L10n::tr("Read captured text"));
    m_thumbnail->setHidden(!m_content.showsThumbnail);
    setThumbnailImage(QImage());
    m_delete->setVisible(true);

    m_inspect->setAccessibleName(isAppshot ? L10n::format("View appshot of %@ at %@", name, time)
                                           : L10n::format("Read captured text for %@ at %@", name, time));
    m_delete->setAccessibleName(L10n::format("Delete %@ at %@", m_content.title, time));
    setAccessibleName(time + QLatin1String(", ") + m_content.title + QLatin1String(", ") + m_content.context);

    requestThumbnail();
    updateGeometry();
    if (width() > 0)
        layoutContent(width(), true);
    update();
}

void TimelineEventCell::setThumbnailImage(const QImage& image)
{
    m_thumbnailImage = image;
    static_cast<ThumbnailFrame*>(m_thumbnail)->image = image;
    m_thumbnail->update();
}

void TimelineEventCell::requestThumbnail()
{
    if (!m_event || !usableDimensions(*m_event) || !m_thumbnailImage.isNull() || !loadThumbnail)
        return;
    QPointer<TimelineEventCell> weak(this);
    const QString id = m_event->id;
    loadThumbnail(*m_event, [weak, id](std::optional<QImage> image) {
        // The cell may have been reused for another event meanwhile.
        if (!weak || !weak->m_event || weak->m_event->id != id)
            return;
        weak->setThumbnailImage(image.value_or(QImage()));
    });
}

bool TimelineEventCell::setFirst(bool first)
{
    if (first == m_isFirst)
        return false;
    m_isFirst = first;
    update();
    return true;
}

bool TimelineEventCell::setLast(bool last)
{
    if (last == m_isLast)
        return false;
    m_isLast = last;
    update();
    return true;
}

int TimelineEventCell::layout(const Content& content, int width, Frames* frames)
{
    using Style = TimelineCellStyle::TextStyle;
    const int w = std::max(width - TimelineCellStyle::contentX - 12, 1);
    const int x = TimelineCellStyle::contentX;
    const int t = std::max(TimelineCellStyle::measureText(content.title, Style::title, w), 18);
    if (frames)
        frames->title = QRect(x, 10, w, t);
    int y = 10 + t;
    auto block = [&](bool shown, const QString& text, Style style, int lines, QRect* frame) {
        if (!shown)
            return;
        const int h = TimelineCellStyle::measureText(text, style, w, lines);
        if (frame)
            *frame = QRect(x, y + 4, w, h);
        y += 4 + h;
    };
    block(content.showsContext, content.context, Style::plain, 0, frames ? &frames->context : nullptr);
    block(content.showsNote, content.note, Style::selectable, 0, frames ? &frames->note : nullptr);
    if (content.showsThumbnail) {
        const QSize size = thumbnailSize(ActivityEvent{.appshot = content.appshot}, w);
        if (frames)
            frames->thumbnail = QRect(x, y + 8, size.width(), size.height());
        y += 8 + size.height();
    }
    block(content.showsPreview, content.preview, Style::selectable, content.previewLines,
          frames ? &frames->preview : nullptr);
    y += 8;
    if (frames) {
        frames->icon = QRect(x, y + 2, 20, 20);
        frames->inspect = QPoint(108, y);
        frames->inspectMaximumWidth = std::max(w - 64, 1);
        frames->remove = QRect(width - 40, y - 2, 28, 28);
    }
    return int(std::ceil(y + 24 + TimelineCellStyle::bottomInset));
}

int TimelineEventCell::measuredHeight(const ActivityEvent& event, int width)
{
    return layout(content(event), width, nullptr);
}

int TimelineEventCell::layoutContent(int width, bool applyFrames)
{
    if (!applyFrames)
        return layout(m_content, width, nullptr);
    Frames frames;
    const int result = layout(m_content, width, &frames);
    m_title->setGeometry(frames.title);
    m_timeLabel->setGeometry(4, 11, 48, 17);
    if (m_content.showsContext)
        m_context->setGeometry(frames.context);
    if (m_content.showsNote)
        m_note->setGeometry(frames.note);
    if (m_content.showsThumbnail)
        m_thumbnail->setGeometry(frames.thumbnail);
    if (m_content.showsPreview)
        m_preview->setGeometry(frames.preview);
    m_icon->setGeometry(frames.icon);
    if (m_content.showsInspect) {
        m_inspect->setGeometry(frames.inspect.x(), frames.inspect.y(),
                               std::min(m_inspect->sizeHint().width(), frames.inspectMaximumWidth), 24);
    }
    m_delete->setGeometry(frames.remove);
    return result;
}

QSize TimelineEventCell::sizeHint() const
{
    return {368, heightForWidth(width() > 0 ? width() : 368)};
}

int TimelineEventCell::heightForWidth(int width) const
{
    return const_cast<TimelineEventCell*>(this)->layoutContent(width > 0 ? width : 368, false);
}

void TimelineEventCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent(width(), true);
}

void TimelineEventCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool amber = m_event && (m_event->kind == ActivityKind::moment || m_event->kind == ActivityKind::appshot);
    TimelineCellStyle::paintRail(painter, height(), m_isFirst, m_isLast, amber ? Theme::amber() : Theme::muted());
}

} // namespace zorvik
