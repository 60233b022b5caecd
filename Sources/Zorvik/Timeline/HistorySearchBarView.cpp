#include "HistorySearchBarView.h"

#include "ActionButton.h"
#include "Motion.h"
#include "SharedViews.h"
#include "SymbolView.h"
#include "Theme.h"

#include "L10n.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace zorvik {

namespace {

/// The amber-bordered ring shown while the field has focus.
class FocusRing final : public QWidget {
public:
    explicit FocusRing(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A faint amber glow inside the edge, then the focus border.
        for (int i = 1; i <= 3; ++i) {
            painter.setPen(QPen(Theme::withAlpha(Theme::amber(), 0.04 * (4 - i)), 2));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1.5 * i, 1.5 * i, -1.5 * i, -1.5 * i), 10 - i, 10 - i);
        }
        painter.setPen(QPen(Theme::Border::focus(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
    }
};

/// A small spinning arc; hidden while stopped.
class Spinner final : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(14, 14);
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
        hide();
    }
    void setRunning(bool running)
    {
        setVisible(running);
        if (running && Motion::allowsMotion())
            m_timer.start();
        else
            m_timer.stop();
    }
    bool isRunning() const { return isVisibleTo(parentWidget()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        painter.setPen(QPen(Theme::withAlpha(Theme::secondary(), 0.25), 1.6));
        painter.drawEllipse(box);
        painter.setPen(QPen(Theme::secondary(), 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(box, (90 - m_angle) * 16, -100 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

} // namespace

HistorySearchBarView::HistorySearchBarView(QWidget* parent)
    : QWidget(parent),
      m_field(new QLineEdit(this)),
      m_clearButton(new ActionButton(QStringLiteral("xmark.circle.fill"), L10n::tr("Clear search"), Theme::muted(),
                                     false, this)),
      m_focusRing(new FocusRing(this)),
      m_spinner(new Spinner(this)),
      m_searchIcon(symbol(QStringLiteral("magnifyingglass"), 14, Theme::secondary()))
{
    setObjectName(QStringLiteral("history-search-bar"));
    setFixedHeight(barHeight);
    inset(m_focusRing, this, 0);
    Motion::setAlpha(m_focusRing, 0);
    m_focusRing->hide();

    m_field->setFrame(false);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_field->setFont(Theme::font(12));
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    Theme::setColor(palette, QPalette::Text, Theme::text());
    Theme::setColor(palette, QPalette::PlaceholderText, Theme::muted());
    m_field->setPalette(palette);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_field->setPlaceholderText(L10n::tr("Search your history…"));
    m_field->setAccessibleName(L10n::tr("Search history"));
    m_field->setObjectName(QStringLiteral("history-search-field"));
    m_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_spinner->setAccessibleName(L10n::tr("Searching your history…"));
    m_spinner->setObjectName(QStringLiteral("history-search-spinner"));
    m_clearButton->setObjectName(QStringLiteral("history-search-clear"));
    m_clearButton->hide();

    auto* row = new QHBoxLayout;
    row->setContentsMargins(15, 0, 8, 0);
    row->setSpacing(8);
    row->addWidget(m_searchIcon, 0, Qt::AlignVCenter);
    row->addWidget(m_field, 1, Qt::AlignVCenter);
    row->addWidget(m_spinner, 0, Qt::AlignVCenter);
    row->addWidget(m_clearButton, 0, Qt::AlignVCenter);
    auto* grid = qobject_cast<QGridLayout*>(layout());
    grid->addLayout(row, 0, 0);
    m_focusRing->raise();
}

void HistorySearchBarView::setFocused(bool focused)
{
    Motion::setVisibleWithFade(m_focusRing, focused, 0.18);
}

void HistorySearchBarView::setSearching(bool searching)
{
    static_cast<Spinner*>(m_spinner)->setRunning(searching);
}

bool HistorySearchBarView::isSearching() const
{
    return static_cast<const Spinner*>(m_spinner)->isRunning();
}

void HistorySearchBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::border(), 0.5));
    painter.setBrush(Theme::Surface::input());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 10, 10);
}

} // namespace zorvik
