#pragma once

#include <QList>
#include <QString>

#include <utility>

namespace zorvik {

/// One recap of the sample day the onboarding pictures show. Fixed content:
/// titles and bodies in the interface language, program names as they are.
struct OnboardingTimelineEntry {
    QString start;
    QString end;
    QString title;
    QString body;
    /// (application id, name) pairs, in the recap's order.
    QList<std::pair<QString, QString>> applications;

    /// The three sample recaps, newest first.
    static QList<OnboardingTimelineEntry> samples();
};

} // namespace zorvik
