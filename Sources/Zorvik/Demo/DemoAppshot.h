#pragma once

#include "ActivityEvent.h"
#include "Clock.h"

#include <QImage>
#include <QList>

namespace zorvik {

/// The sample appshot of a preview launch: an editor window over a timeline
/// view's source, shown on today's timeline only.
class DemoAppshot {
public:
    static constexpr const char* eventID = "demo-appshot";
    static constexpr int imageWidth = 400;
    static constexpr int imageHeight = 250;

    /// The drawn picture, made once and shared (main thread).
    static const QImage& image();
    /// The picture drawn afresh.
    static QImage draw();
    /// One appshot event at 14:12 (51,120 s after `dayStart`) when `daysAgo` is 0, else none.
    static QList<ActivityEvent> events(Instant dayStart, int daysAgo);
    /// The captured text: four lines of the timeline view's source.
    static QString contentText();
};

} // namespace zorvik
