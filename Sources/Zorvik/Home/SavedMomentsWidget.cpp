#include "Home/SavedMomentsWidget.h"

#include "Home/ClampedTextLabel.h"
#include "Home/HomeWidgetText.h"

#include "ElidedLabel.h"
#include "HomeWidgetHeading.h"
#include "HomeWidgetSurface.h"
#include "KitMenu.h"
#include "Motion.h"
#include "SharedViews.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include "L10n.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

SavedMomentsWidget::SavedMomentsWidget(QList<ActivityEvent> moments, std::optional<QDate> day, int visibleLimit,
                                       QWidget* parent)
    : QWidget(parent)
    , m_moments(std::move(moments))
    , m_day(day)
    , m_visibleLimit(visibleLimit)
    , m_shownDay(day)
{
    setObjectName(QStringLiteral("saved-moments-widget"));
    auto* content = new QWidget;
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto* surface = new HomeWidgetSurface(Theme::mint(), content, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface);
    rebuild();
}

void SavedMomentsWidget::update(QList<ActivityEvent> moments, std::optional<QDate> day, int visibleLimit)
{
    if (day == m_day && moments == m_moments && visibleLimit == m_visibleLimit)
        return; // Nothing to show anew: rows, focus and the open list stay.
    // Another day collapses the list; the same day loaded again after a while
    // without one (reloaded after a deletion) keeps it as the user left it.
    if (day && m_shownDay && *day != *m_shownDay)
        m_showsAll = false;
    if (day)
        m_shownDay = day;
    m_moments = std::move(moments);
    m_day = day;
    m_visibleLimit = visibleLimit;
    rebuild();
}

void SavedMomentsWidget::toggle()
{
    m_showsAll = !m_showsAll;
    rebuild();
    if (m_body && Motion::shouldAnimate(this))
        Motion::crossFadeIn(m_body, 0.2);
}

QString SavedMomentsWidget::primaryText(const ActivityEvent& event) { return HomeWidgetText::momentText(event); }

QString SavedMomentsWidget::sourceName(const ActivityEvent& event)
{
    if (HomeWidgetText::isPersonalNote(event))
        return L10n::tr("Personal note");
    return event.context.applicationName;
}

void SavedMomentsWidget::rebuild()
{
    delete m_body;
    m_body = new QWidget;
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(new HomeWidgetHeading(L10n::tr("Small things worth keeping"), QStringLiteral("bookmark"),
                                            Theme::mint(),
                                            L10n::plural("%d moments", nullptr, m_moments.size())));
    if (m_moments.isEmpty()) {
        column->addWidget(HomeWidgetText::wrapping(
            L10n::tr("A thought, a little progress, something to return to. Add a note with the plus in Timeline."),
            12, QFont::Normal, Theme::secondary()));
    } else {
        const qsizetype shown = m_showsAll ? m_moments.size() : std::min<qsizetype>(m_visibleLimit, m_moments.size());
        for (qsizetype index = 0; index < shown; ++index)
            column->addWidget(row(m_moments[index]));
        if (m_visibleLimit < m_moments.size()) {
            auto* button = new QToolButton;
            button->setObjectName(QStringLiteral("overview-toggle-moments"));
            button->setAutoRaise(true);
            button->setCursor(Qt::PointingHandCursor);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setLayoutDirection(Qt::RightToLeft);
            button->setText(m_showsAll ? L10n::tr("Show less") : L10n::tr("Show more"));
            button->setIcon(SymbolIcons::icon(m_showsAll ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down"),
                                              Theme::mint()));
            button->setIconSize(QSize(8, 8));
            button->setFont(Theme::font(12, QFont::Medium));
            button->setStyleSheet(Theme::textStyle(QStringLiteral("QToolButton"), Theme::mint(),
                                                   QStringLiteral("border: none; background: transparent; padding: 0px;")));
            connect(button, &QToolButton::clicked, this, [this] { toggle(); }, Qt::QueuedConnection);
            column->addWidget(button, 0, Qt::AlignLeft);
        }
    }
    m_column->addWidget(m_body);
}

QWidget* SavedMomentsWidget::row(const ActivityEvent& event)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("overview-moment-") + event.id);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* text = new ClampedTextLabel(primaryText(event), m_showsAll ? 0 : collapsedLines);
    text->setObjectName(QStringLiteral("moment-text"));
    text->setFont(Theme::font(12, QFont::Medium));
    HomeWidgetText::setColor(*text, Theme::text());
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);

    auto* meta = new QHBoxLayout;
    meta->setSpacing(4);
    meta->addWidget(label(sourceName(event), 12, QFont::Normal, Theme::muted()), 0);
    meta->addWidget(label(QStringLiteral("·"), 12, QFont::Normal, Theme::muted()), 0);
    auto* time = label(L10n::date(event.occurredAt, L10n::DateStyle::none, L10n::DateStyle::shortStyle), 12,
                       QFont::Normal, Theme::muted());
    time->setMinimumWidth(time->sizeHint().width());
    meta->addWidget(time, 0);
    meta->addStretch(1);
    if (event.content) {
        auto* read = new QPushButton(L10n::tr("Read captured text"));
        read->setObjectName(QStringLiteral("moment-read"));
        read->setFlat(true);
        read->setCursor(Qt::PointingHandCursor);
        read->setFont(Theme::font(12, QFont::Normal));
        read->setStyleSheet(Theme::textStyle(QStringLiteral("QPushButton"), Theme::mint(),
                                             QStringLiteral("border: none; background: transparent; padding: 0px;")));
        connect(read, &QPushButton::clicked, this, [this, event] {
            if (onInspect)
                onInspect(event);
        }, Qt::QueuedConnection);
        meta->addWidget(read);
    }
    auto* actions = new QToolButton;
    actions->setObjectName(QStringLiteral("moment-actions"));
    actions->setAccessibleName(L10n::tr("Moment actions"));
    actions->setToolTip(L10n::tr("Moment actions"));
    actions->setAutoRaise(true);
    actions->setFixedSize(22, 18);
    actions->setIcon(SymbolIcons::icon(QStringLiteral("ellipsis"), Theme::muted()));
    actions->setIconSize(QSize(14, 14));
    actions->setPopupMode(QToolButton::InstantPopup);
    actions->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                          "QToolButton::menu-indicator { image: none; width: 0px; }"));
    auto* menu = new KitMenu(actions);
    QAction* remove = menu->addAction(L10n::tr("Delete this event"));
    remove->setObjectName(QStringLiteral("moment-delete"));
    KitMenu::setDestructive(*remove);
    // Queued: the owner may pass new moments at once, which replaces this row.
    connect(remove, &QAction::triggered, this, [this, event] {
        if (onDelete)
            onDelete(event);
    }, Qt::QueuedConnection);
    actions->setMenu(menu);
    meta->addWidget(actions);
    column->addLayout(meta);
    return row;
}

} // namespace zorvik
