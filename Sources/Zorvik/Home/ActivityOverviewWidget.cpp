#include "Home/ActivityOverviewWidget.h"

#include "Home/ClampedTextLabel.h"
#include "Home/HomeWidgetText.h"

#include "ApplicationIcons.h"
#include "ElidedLabel.h"
#include "HomeWidgetHeading.h"
#include "HomeWidgetSurface.h"
#include "SharedViews.h"
#include "SymbolIcons.h"
#include "SymbolView.h"
#include "Theme.h"

#include "L10n.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zorvik {

namespace {

/// The icon of an application in a 28 px square, or the dashed placeholder
/// while there is none. It looks its icon up itself, at once and again each
/// time it comes on screen, so a program installed meanwhile shows its own.
class ApplicationIconView final : public QLabel {
public:
    explicit ApplicationIconView(QString applicationID) : m_applicationID(std::move(applicationID))
    {
        const int side = ActivityOverviewWidget::iconSide;
        setObjectName(QStringLiteral("application-icon"));
        setFixedSize(side, side);
        setAlignment(Qt::AlignCenter);
        refresh();
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QLabel::showEvent(event);
        refresh();
    }

private:
    void refresh()
    {
        const int side = ActivityOverviewWidget::iconSide;
        const qreal ratio = devicePixelRatioF();
        if (std::optional<QPixmap> icon = ApplicationIcons::freshIcon(m_applicationID, side, ratio)) {
            setPixmap(*icon);
            setProperty("placeholder", false);
        } else {
            setPixmap(QPixmap::fromImage(SymbolIcons::image(QStringLiteral("app.dashed"), side,
                                                            Theme::withAlpha(Theme::blue(), 0.7), ratio)));
            setProperty("placeholder", true);
        }
    }

    QString m_applicationID;
};

/// A clip: the whole row is the button.
class ClipButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!underMouse())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::withAlpha(Theme::text(), 0.05));
        painter.drawRoundedRect(rect(), 6, 6);
    }
};

} // namespace

ActivityOverviewWidget::ActivityOverviewWidget(QList<ActivityEvent> events, QList<ActivityEvent> moments,
                                               int visibleLimit, std::function<void(const ActivityEvent&)> onInspect,
                                               QWidget* parent)
    : QWidget(parent)
    , m_events(std::move(events))
    , m_moments(std::move(moments))
    , m_visibleLimit(std::max(1, visibleLimit))
    , m_onInspect(std::move(onInspect))
{
    setObjectName(QStringLiteral("activity-overview-widget"));
    const QList<ApplicationGroup> found = groups(m_events);
    m_state = !found.isEmpty() ? State::applications : !m_moments.isEmpty() ? State::moments : State::empty;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const QString title = L10n::tr("Today’s footsteps");
    switch (m_state) {
    case State::applications:
        column->addWidget(new HomeWidgetHeading(title, QStringLiteral("square.grid.2x2"), Theme::blue(),
                                                L10n::plural("%d apps", nullptr, found.size())));
        column->addWidget(applicationGrid(found));
        column->addWidget(HomeWidgetText::wrapping(
            L10n::plural("From the latest %d records", nullptr, m_events.size()), 12, QFont::Normal,
            Theme::muted()));
        break;
    case State::moments:
        column->addWidget(new HomeWidgetHeading(title, QStringLiteral("bookmark"), Theme::mint(),
                                                L10n::plural("%d clips", nullptr, m_moments.size())));
        column->addWidget(clipList());
        break;
    case State::empty:
        column->addWidget(new HomeWidgetHeading(title, QStringLiteral("square.grid.2x2"), Theme::blue(),
                                                L10n::plural("%d apps", nullptr, 0)));
        column->addWidget(HomeWidgetText::wrapping(
            L10n::tr("Your day will take shape here, one little moment at a time."), 12, QFont::Normal,
            Theme::secondary()));
        break;
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new HomeWidgetSurface(Theme::blue(), content));
}

bool ActivityOverviewWidget::shows(const QList<ActivityEvent>& events, const QList<ActivityEvent>& moments,
                                   int visibleLimit) const
{
    return std::max(1, visibleLimit) == m_visibleLimit && events == m_events && moments == m_moments;
}

QList<ActivityOverviewWidget::ApplicationGroup> ActivityOverviewWidget::groups(const QList<ActivityEvent>& events)
{
    QList<ApplicationGroup> result;
    QHash<QString, qsizetype> index;
    for (const ActivityEvent& event : events) {
        if (event.kind == ActivityKind::moment)
            continue;
        const QString& id = event.context.applicationID;
        auto found = index.constFind(id);
        if (found != index.constEnd()) {
            ++result[*found].count;
            continue;
        }
        index.insert(id, result.size());
        const QString name
            = HomeWidgetText::isPersonalNote(event) ? L10n::tr("Personal note") : event.context.applicationName;
        result.append(ApplicationGroup{id, name, 1});
    }
    // QString's operator< compares UTF-16 units; code points order differently
    // only for text beyond the basic plane, so compare those as UCS-4.
    std::stable_sort(result.begin(), result.end(), [](const ApplicationGroup& a, const ApplicationGroup& b) {
        if (a.count != b.count)
            return a.count > b.count;
        return a.id.toUcs4() < b.id.toUcs4();
    });
    return result;
}

QList<ActivityEvent> ActivityOverviewWidget::clips(const QList<ActivityEvent>& moments, int visibleLimit)
{
    const qsizetype count = std::min<qsizetype>(std::max(1, visibleLimit), moments.size());
    return moments.mid(moments.size() - count);
}

int ActivityOverviewWidget::columns(int visibleLimit) { return std::clamp(visibleLimit, 1, 4); }

QWidget* ActivityOverviewWidget::applicationGrid(const QList<ApplicationGroup>& groups)
{
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("application-grid"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(8);
    layout->setVerticalSpacing(12);
    const int columnCount = columns(m_visibleLimit);
    for (int column = 0; column < columnCount; ++column) {
        layout->setColumnStretch(column, 1);
        layout->setColumnMinimumWidth(column, 10);
    }
    const qsizetype shown = std::min<qsizetype>(m_visibleLimit, groups.size());
    for (qsizetype position = 0; position < shown; ++position) {
        const ApplicationGroup& group = groups[position];
        auto* cell = new QWidget;
        cell->setObjectName(QStringLiteral("application-") + group.id);
        cell->setAccessibleName(group.name + QStringLiteral(", ") + L10n::plural("%d events", nullptr, group.count));
        auto* stack = new QVBoxLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(6);
        stack->addWidget(new ApplicationIconView(group.id), 0, Qt::AlignHCenter);
        ElidedLabel* name = label(group.name, 12, QFont::Medium, Theme::text());
        name->setAlignment(Qt::AlignHCenter);
        name->setToolTip(group.name);
        name->setMinimumWidth(10);
        stack->addWidget(name);
        ElidedLabel* count = label(L10n::plural("%d events", nullptr, group.count), 12, QFont::Normal, Theme::muted());
        count->setAlignment(Qt::AlignHCenter);
        count->setMinimumWidth(10);
        stack->addWidget(count);
        layout->addWidget(cell, int(position / columnCount), int(position % columnCount), Qt::AlignTop);
    }
    return grid;
}

QWidget* ActivityOverviewWidget::clipList()
{
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QList<ActivityEvent> shown = clips(m_moments, m_visibleLimit);
    for (const ActivityEvent& event : shown) {
        const QString text = HomeWidgetText::momentText(event);
        auto* button = new ClipButton;
        button->setObjectName(QStringLiteral("overview-clip-") + event.id);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(text);
        button->setToolTip(event.content ? L10n::tr("Read captured text") : text);
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto* textLabel = new ClampedTextLabel(text, 2);
        textLabel->setObjectName(QStringLiteral("clip-text"));
        textLabel->setFont(Theme::font(12));
        textLabel->setToolTip(QString());
        HomeWidgetText::setColor(*textLabel, Theme::text());
        textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(textLabel, 1);
        if (event.content) {
            SymbolView* chevron = symbol(QStringLiteral("chevron.right"), 10, Theme::muted());
            chevron->setObjectName(QStringLiteral("clip-chevron"));
            chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
            row->addWidget(chevron, 0, Qt::AlignTop);
        }
        button->setMinimumHeight(textLabel->sizeHint().height());
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        connect(button, &QPushButton::clicked, this, [this, event] {
            if (m_onInspect)
                m_onInspect(event);
        });
        column->addWidget(button);
    }
    column->addWidget(HomeWidgetText::wrapping(
        L10n::tr("No app switches recorded yet. The moments you kept still count."), 12, QFont::Normal,
        Theme::muted()));
    return list;
}

} // namespace zorvik
