#pragma once

#include "ActivityEvent.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zorvik {

class ActionButton;
class ContentActionButton;

/// The timeline row of one recorded event: the time, the rail with its dot
/// (amber for moments and appshots), the description, the context line, the
/// note, an appshot thumbnail, a preview of the captured text, the
/// application icon with the inspect button, and the delete button.
class TimelineEventCell : public QWidget {
    Q_OBJECT
public:
    using ThumbnailCompletion = std::function<void(std::optional<QImage>)>;
    using ThumbnailLoader = std::function<void(const ActivityEvent&, ThumbnailCompletion)>;

    explicit TimelineEventCell(QWidget* parent = nullptr);

    std::function<void(const ActivityEvent&)> onDelete;
    std::function<void(const ActivityEvent&)> onInspect;
    ThumbnailLoader loadThumbnail;

    /// Shows `event` with the owner's time text. The same event with the same
    /// text only retries a missing thumbnail.
    void configure(const ActivityEvent& event, const QString& time);
    /// The height needed at `width`; with `applyFrames` the children are placed too.
    int layoutContent(int width, bool applyFrames);
    /// The height a cell configured with `event` needs at `width`, worked out
    /// without a cell (the same numbers as layoutContent).
    static int measuredHeight(const ActivityEvent& event, int width);

    bool isFirst() const { return m_isFirst; }
    bool isLast() const { return m_isLast; }
    /// Returns true when the value changed (and a repaint was asked for).
    bool setFirst(bool first);
    bool setLast(bool last);

    const std::optional<ActivityEvent>& event() const { return m_event; }
    /// The title and the fallback symbol of an event.
    static std::pair<QString, QString> description(const ActivityEvent& event);
    /// "Personal note" for hand-written notes, else the application name.
    static QString displayName(const ActivityContext& context);
    /// The thumbnail frame at content width `width`: at most 220 wide and 140 high.
    static QSize thumbnailSize(const ActivityEvent& event, int width);

    QLabel* titleLabel() const { return m_title; }
    QLabel* contextLabel() const { return m_context; }
    QLabel* noteLabel() const { return m_note; }
    QLabel* previewLabel() const { return m_preview; }
    QLabel* thumbnailView() const { return m_thumbnail; }
    ContentActionButton* inspectButton() const { return m_inspect; }
    ActionButton* deleteButton() const { return m_delete; }
    bool hasThumbnailImage() const { return !m_thumbnailImage.isNull(); }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// What decides the rows' look and height, derived from the event.
    struct Content {
        QString title;
        QString context;
        QString note;
        QString preview;
        bool showsContext = false;
        bool showsNote = false;
        bool showsPreview = false;
        bool showsInspect = false;
        bool showsThumbnail = false;
        int previewLines = 4;
        std::optional<Appshot> appshot;
    };
    struct Frames {
        QRect title, context, note, thumbnail, preview, icon;
        QPoint inspect;
        int inspectMaximumWidth = 1;
        QRect remove;
    };
    static Content content(const ActivityEvent& event);
    static int layout(const Content& content, int width, Frames* frames);

    void requestThumbnail();
    void setThumbnailImage(const QImage& image);

    std::optional<ActivityEvent> m_event;
    QString m_time;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_timeLabel;
    QLabel* m_context;
    QLabel* m_note;
    QLabel* m_thumbnail;
    QLabel* m_preview;
    ContentActionButton* m_inspect;
    ActionButton* m_delete;
    QImage m_thumbnailImage;
    Content m_content;
    bool m_isFirst = true;
    bool m_isLast = true;
};

} // namespace zorvik
