#include "GalleryRegistry.h"

#include "Recording/ActivityService.h"
#include "Home/TimelineSummaryDetailsWindowController.h"
#include "Home/MorningNoteWidget.h"
#include "Home/MorningSpiritImages.h"
#include "Home/MorningSpiritRenderer.h"

#include "Theme.h"

#include "ActivityStore.h"
#include "DayCalendar.h"
#include "UserDefaults.h"
#include "GallerySupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

/// One frame of the mascot scene at a fixed time, on the card colour it sits on.
class SceneFrame : public QWidget {
public:
    explicit SceneFrame(qreal t) : m_t(t) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::Surface::background());
        MorningSpiritRenderer::composite(painter, QRectF(rect()), m_t, MorningSpiritImages::shared());
    }

private:
    qreal m_t;
};

using gallery::at;

ActivityService& activity()
{
    static ActivityService* service = [] {
        auto* created = new ActivityService(false, UserDefaults(gallery::folder("morning-and-recap").filePath("defaults.ini")),
                                            QUrl::fromLocalFile(gallery::folder("morning-and-recap").filePath("activity.sqlite")), gallery::log(), false);
        gallery::waitFor([created] { return created->store() != nullptr; });
        const struct {
            const char* id;
            int hour;
            int minute;
            const char* app;
            const char* name;
            const char* title;
        } events[] = {
            {"r1", 9, 2, "libreoffice-calc", "LibreOffice Calc", "budget-2026.ods"},
            {"r2", 9, 14, "firefox", "Firefox", "Travel policy – Intranet"},
            {"r3", 9, 31, "libreoffice-calc", "LibreOffice Calc", "budget-2026.ods"},
            {"r4", 9, 48, "org.gnome.TextEditor", "Text Editor", "notes.md"},
        };
        for (const auto& event : events) {
            ActivityEvent record;
            record.id = event.id;
            record.occurredAt = at(event.hour, event.minute);
            record.kind = ActivityKind::windowChanged;
            record.context.applicationID = event.app;
            record.context.applicationName = event.name;
            record.context.windowTitle = QString::fromUtf8(event.title);
            created->store()->append(record);
        }
        return created;
    }();
    return *service;
}

TimelineSummary summary(bool withSkill, bool withMissing = false)
{
    TimelineSummary result;
    result.id = "budget";
    result.startedAt = at(9, 0);
    result.endedAt = at(10, 0);
    result.title = "Budget review";
    result.body = "You compared this year's travel costs with the policy and noted the lines that are over.";
    result.details = "Calc: budget-2026.ods, travel and events columns.\nFirefox: the travel policy page.";
    result.sourceEventIDs = {"r1", "r2", "r3", "r4"};
    if (withMissing)
        result.sourceEventIDs.append("gone");
    if (withSkill) {
        TimelineSkillSuggestion skill;
        skill.name = "budget-travel-check";
        skill.description = "Check the travel lines of the budget sheet against the travel policy";
        skill.rationale = "You did the same comparison twice this morning.";
        skill.steps = {"Open budget-2026.ods", "Open the travel policy", "Mark the lines that are over"};
        skill.sourceEventIDs = {"r1", "r2"};
        result.skillSuggestion = skill;
    }
    return result;
}

std::unique_ptr<QWidget> details(const TimelineSummary& value, bool showSkill, int tab = -1)
{
    auto window = std::make_unique<TimelineSummaryDetailsWindowController>(value, activity(), showSkill);
    gallery::waitFor([&] { return !window->isLoading(); });
    if (tab >= 0)
        window->selectTab(tab);
    return window;
}

} // namespace

ZORVIK_GALLERY_STATE("recap-details-summary", QSize(640, 640), [] { return details(summary(true), false); });
ZORVIK_GALLERY_STATE("recap-details-sources", QSize(640, 640), [] { return details(summary(true), false, 1); });
ZORVIK_GALLERY_STATE("recap-details-skill", QSize(640, 640), [] { return details(summary(true), true); });
ZORVIK_GALLERY_STATE("recap-details-withdrawn", QSize(640, 640),
                     [] { return details(summary(false, true), false); });
ZORVIK_GALLERY_STATE("recap-details-withdrawn-sources", QSize(640, 640),
                     [] { return details(summary(false, true), false, 1); });

ZORVIK_GALLERY_STATE("morning-note", QSize(432, 104), [] {
    auto* widget = new MorningNoteWidget;
    widget->setToday([] { return QDate(2026, 5, 12); });
    return gallery::panel(widget);
});
ZORVIK_GALLERY_STATE("morning-spirit-0", QSize(300, 216), [] { return std::make_unique<SceneFrame>(0); });
ZORVIK_GALLERY_STATE("morning-spirit-2.8", QSize(300, 216), [] { return std::make_unique<SceneFrame>(2.8); });
ZORVIK_GALLERY_STATE("morning-spirit-2.91", QSize(300, 216), [] { return std::make_unique<SceneFrame>(2.91); });
ZORVIK_GALLERY_STATE("morning-spirit-3.1", QSize(300, 216), [] { return std::make_unique<SceneFrame>(3.1); });
ZORVIK_GALLERY_STATE("morning-spirit-6.4", QSize(300, 216), [] { return std::make_unique<SceneFrame>(6.4); });
ZORVIK_GALLERY_STATE("morning-spirit-small", QSize(100, 72), [] { return std::make_unique<SceneFrame>(0); });
