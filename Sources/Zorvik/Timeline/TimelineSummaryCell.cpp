#include "TimelineSummaryCell.h"

#include "ApplicationIcons.h"
#include "ContentActionButton.h"
#include "L10n.h"
#include "Theme.h"
#include "TimelineCellStyle.h"
#include "TimelineEventCell.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <cmath>

namespace zorvik {

namespace {

class SkillCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 10, 10);
        painter.fillPath(path, Theme::Surface::card());
    }
};

} // namespace

TimelineSummaryCell::TimelineSummaryCell(QWidget* parent) : QWidget(parent)
{
    m_title = TimelineCellStyle::wrappingLabel(Theme::text(), false, QFont::DemiBold);
    m_title->setParent(this);
    m_body = TimelineCellStyle::wrappingLabel(Theme::secondary(), true);
    m_body->setParent(this);
    m_startLabel = TimelineCellStyle::timeLabel(Theme::secondary());
    m_startLabel->setParent(this);
    m_endLabel = TimelineCellStyle::timeLabel(Theme::muted());
    m_endLabel->setParent(this);
    m_inspect = new ContentActionButton(QString(), [this] {
        if (onInspect && m_summary)
            onInspect(*m_summary);
    }, this);
    m_inspect->setObjectName(QStringLiteral("timeline-summary-details"));
    m_inspect->setTint(Theme::muted());
    m_skillCard = new SkillCard(this);
    m_skillCard->hide();
    m_skillHeading = TimelineCellStyle::wrappingLabel(Theme::text(), false);
    m_skillHeading->setParent(m_skillCard);
    m_skillHeading->setText(L10n::tr("Suggested Skill"));
    m_skillDescription = TimelineCellStyle::wrappingLabel(Theme::secondary(), false);
    m_skillDescription->setParent(m_skillCard);
    m_skillButton = new ContentActionButton(QString(), [this] {
        if (onInspectSkill && m_summary && m_summary->skillSuggestion)
            onInspectSkill(*m_summary);
    }, m_skillCard);
    m_skillButton->setObjectName(QStringLiteral("timeline-skill-suggestion"));
    m_skillButton->setTint(Theme::mint());
    m_skillButton->hide();
}

void TimelineSummaryCell::configure(const TimelineSummary& summary, const QString& start, const QString& end)
{
    if (m_summary && *m_summary == summary && m_start == start && m_end == end)
        return;
    m_summary = summary;
    m_start = start;
    m_end = end;
    const bool inProgress = summary.isInProgress;
    m_title->setText(summary.title);
    m_body->setText(summary.body);
    m_body->setHidden(inProgress || summary.body.isEmpty());
    m_startLabel->setText(start);
    m_endLabel->setText(end);
    m_endLabel->setHidden(start == end);

    m_inspect->setText(inProgress ? L10n::tr("View records") : L10n::tr("View details"));
    m_inspect->setHidden(summary.sourceEventIDs.isEmpty());
    m_inspect->setToolTip(inProgress ? L10n::tr("View records")
                                     : L10n::tr("View the full summary and source events"));
    m_inspect->setAccessibleName(inProgress ? L10n::tr("View records")
                                            : L10n::format("View details for %@", summary.title));

    const std::optional<TimelineSkillSuggestion>& skill = summary.skillSuggestion;
    m_skillButton->setText(L10n::tr("Prepare Skill creation"));
    const bool skillHidden = inProgress || !skill || summary.sourceEventIDs.isEmpty();
    m_skillButton->setHidden(skillHidden);
    m_skillCard->setHidden(skillHidden);
    m_skillText = skill ? skill->description : QString();
    m_skillTextWidth = -1;
    m_skillDescription->setText(m_skillText);
    m_skillDescription->setToolTip(skill ? skill->description : QString());
    m_skillButton->setToolTip(skill ? skill->rationale : QString());
    m_skillButton->setAccessibleName(
        L10n::format("View suggested Skill: %@", skill ? skill->name : QString()));

    QList<ActivityContext> applications;
    QSet<QString> seen;
    for (const ActivityContext& application : summary.applications) {
        if (!seen.contains(application.applicationID)) {
            seen.insert(application.applicationID);
            applications.append(application);
        }
    }
    while (m_icons.size() > applications.size())
        delete m_icons.takeLast();
    while (m_icons.size() < applications.size()) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("timeline-application-icon"));
        icon->setAlignment(Qt::AlignCenter);
        icon->show();
        m_icons.append(icon);
    }
    for (qsizetype i = 0; i < applications.size() && !m_sizingOnly; ++i) {
        ApplicationIcons::configure(*m_icons[i], applications[i].applicationID,
                                    TimelineEventCell::displayName(applications[i]), QStringLiteral("app"));
    }

    QString label = start + QChar(0x2013) + end + QLatin1String(", ") + summary.title;
    if (!m_body->isHidden())
        label += QLatin1String(", ") + summary.body;
    setAccessibleName(label);
    updateGeometry();
    if (width() > 0)
        layoutContent(width(), true);
    update();
}

bool TimelineSummaryCell::setFirst(bool first)
{
    if (first == m_isFirst)
        return false;
    m_isFirst = first;
    update();
    return true;
}

bool TimelineSummaryCell::setLast(bool last)
{
    if (last == m_isLast)
        return false;
    m_isLast = last;
    update();
    return true;
}

int TimelineSummaryCell::layoutContent(int width, bool applyFrames)
{
    const int x = TimelineCellStyle::contentX;
    const int w = std::max(width - x - 16, 1);
    const int t = std::max(TimelineCellStyle::measure(*m_title, w), 18);
    if (applyFrames) {
        m_title->setGeometry(x, 10, w, t);
        m_startLabel->setGeometry(4, 11, 48, 17);
        m_endLabel->setGeometry(4, 29, 48, 16);
    }
    int y = 10 + t;
    if (!m_body->isHidden()) {
        const int h = TimelineCellStyle::measure(*m_body, w);
        if (applyFrames)
            m_body->setGeometry(x, y + 4, w, h);
        y += 4 + h;
    }
    const int n = int(m_icons.size());
    if (n > 0) {
        const int perRow = std::max(1, (w + 9) / 29);
        if (applyFrames) {
            for (int i = 0; i < n; ++i)
                m_icons[i]->setGeometry(x + (i % perRow) * 29, y + 8 + (i / perRow) * 29, 20, 20);
        }
        y += 8 + ((n - 1) / perRow) * 29 + 20;
    }
    if (!m_inspect->isHidden()) {
        if (applyFrames)
            m_inspect->setGeometry(x, y + 6, std::min(w, m_inspect->sizeHint().width()), 20);
        y += 6 + 20;
    }
    if (!m_skillCard->isHidden()) {
        const int iw = std::max(w - 24, 1);
        if (iw != m_skillTextWidth) {
            // At most three lines, the third ending in "…" when cut.
            m_skillTextWidth = iw;
            m_skillDescription->setText(
                TimelineCellStyle::elidedToLines(m_skillText, m_skillDescription->font(), iw, 3));
        }
        const int a = TimelineCellStyle::measure(*m_skillHeading, iw);
        const int d = std::min(TimelineCellStyle::measure(*m_skillDescription, iw, 3), 66);
        const int card = 12 + a + 7 + d + 10 + 24 + 12;
        if (applyFrames) {
            m_skillCard->setGeometry(x, y + 8, w, card);
            m_skillHeading->setGeometry(12, 12, iw, a);
            m_skillDescription->setGeometry(12, 12 + a + 7, iw, d);
            m_skillButton->setGeometry(12, card - 12 - 24, std::min(iw, m_skillButton->sizeHint().width()), 24);
        }
        y += 8 + card;
    }
    return int(std::ceil(std::max(y, 45) + TimelineCellStyle::bottomInset));
}

int TimelineSummaryCell::heightForWidth(int width) const
{
    return const_cast<TimelineSummaryCell*>(this)->layoutContent(width > 0 ? width : 368, false);
}

void TimelineSummaryCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutContent(width(), true);
}

void TimelineSummaryCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool mint = m_summary && m_summary->isInProgress;
    TimelineCellStyle::paintRail(painter, height(), m_isFirst, m_isLast, mint ? Theme::mint() : Theme::muted());
}

} // namespace zorvik
