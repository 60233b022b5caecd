#pragma once

#include "DayHistorySnapshot.h"

#include "Clock.h"
#include "DayCalendar.h"
#include "DayReview.h"
#include "TimelineSummary.h"

#include <QList>
#include <QString>

namespace zorvik {

/// The sample story of a preview launch: a day review and three timeline
/// recaps for today, yesterday and earlier days.
class DemoContent {
public:
    /// A sample application: its desktop id and name.
    struct Application {
        QString id;
        QString name;
        ActivityContext context() const;
    };
    static Application textEditor();
    static Application firefox();
    static Application builder();
    static Application imageViewer();
    static Application musicPlayer();

    /// 0 today, 1 yesterday, 2 or more earlier (dated two days back); negative counts as today.
    static DayReview review(int daysAgo);
    static DayReview review(int daysAgo, Instant now, const DayCalendar& calendar);

    /// Three recaps, newest first, ids "demo-<daysAgo>-<n>".
    static QList<TimelineSummary> timelineSummaries(int daysAgo);
    static QList<TimelineSummary> timelineSummaries(int daysAgo, Instant now, const DayCalendar& calendar);
    /// The demo day's records as the chat's overview cards read them: a few
    /// records of each recap's programs and two saved moments, newest first.
    static DayHistorySnapshot daySnapshot(int daysAgo);
    static DayHistorySnapshot daySnapshot(int daysAgo, Instant now, const DayCalendar& calendar);
};

} // namespace zorvik
