#include "HistorySearchViewController.h"

#include "HighlightedTextView.h"
#include "HistorySearchBarView.h"
#include "HistorySearchResultCell.h"

#include "ActionButton.h"

#include "ElidedLabel.h"
#include "Motion.h"
#include "SharedViews.h"
#include "SymbolView.h"
#include "Theme.h"

#include "Graphemes.h"
#include "HistorySearchState.h"
#include "L10n.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zorvik {

namespace {

QString inlineButtonStyle()
{
    return QStringLiteral("QPushButton { color: %1; background: %2; border: 0.5px solid %3; border-radius: 9px;"
                          " padding: 1px 10px; }"
                          "QPushButton:pressed { background: %4; }"
                          "QPushButton:disabled { color: %5; }")
        .arg(Theme::amber().name(QColor::HexArgb), Theme::Surface::input().name(QColor::HexArgb),
             Theme::border().name(QColor::HexArgb), Theme::Surface::pressed().name(QColor::HexArgb),
             Theme::muted().name(QColor::HexArgb));
}

QPushButton* inlineButton(const QString& title, const QString& identifier)
{
    auto* button = new QPushButton(title);
    button->setObjectName(identifier);
    button->setFont(Theme::font(12, QFont::Medium));
    button->setStyleSheet(inlineButtonStyle());
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

HistorySearchViewController::HistorySearchViewController(HistorySearchState& state, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_bar(new HistorySearchBarView),
      m_scrollView(new QScrollArea(this)),
      m_list(new QWidget),
      m_countLabel(label(QString(), 12, QFont::Medium, Theme::muted())),
      m_statusIcon(symbol(QStringLiteral("magnifyingglass"), 27, Theme::amber())),
      m_statusTitle(label(QString(), 12, QFont::Medium, Theme::text())),
      m_statusDetail(new QLabel),
      m_retryButton(inlineButton(L10n::tr("Retry"), QStringLiteral("history-search-retry"))),
      m_moreButton(inlineButton(L10n::tr("Load more"), QStringLiteral("history-search-load-more"))),
      m_footerLabel(label(QString(), 12, QFont::Normal, Theme::muted())),
      m_statusStack(new QWidget(this)),
      m_footerStack(new QWidget(this)),
      m_sizingCell(new HistorySearchResultCell)
{
    setObjectName(QStringLiteral("history-search-results"));
    resize(396, 320);

    // Header: symbol, title, spacer, match count.
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->setContentsMargins(2, 2, 2, 0);
    header->addWidget(symbol(QStringLiteral("clock.arrow.circlepath"), 13, Theme::amber()), 0, Qt::AlignVCenter);
    header->addWidget(label(L10n::tr("History search"), 12, QFont::DemiBold, Theme::text()), 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(m_countLabel, 0, Qt::AlignVCenter);
    auto* headerRow = new QWidget;
    headerRow->setLayout(header);
    headerRow->setFixedHeight(24);

    // The list: a plain container whose rows are placed by hand, only those on screen.
    m_scrollView->setObjectName(QStringLiteral("history-search-table"));
    m_scrollView->setAccessibleName(L10n::tr("Matching history"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setWidget(m_list);
    // After setWidget, which turns the widget's fill on: the list shows the panel through.
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    // The list and the footer keep their places while hidden; the status block centres over the list's.
    QSizePolicy listPolicy = m_scrollView->sizePolicy();
    listPolicy.setRetainSizeWhenHidden(true);
    m_scrollView->setSizePolicy(listPolicy);
    connect(m_scrollView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placeRows(); });

    // Status block.
    m_statusDetail->setWordWrap(true);
    m_statusDetail->setTextFormat(Qt::PlainText);
    m_statusDetail->setFont(Theme::font(12));
    m_statusDetail->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QPalette detailPalette = m_statusDetail->palette();
    detailPalette.setColor(QPalette::WindowText, Theme::secondary());
    m_statusDetail->setPalette(detailPalette);
    m_statusDetail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    m_statusTitle->setAlignment(Qt::AlignHCenter);
    auto* status = new QVBoxLayout(m_statusStack);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(8);
    status->addWidget(m_statusIcon, 0, Qt::AlignHCenter);
    status->addWidget(m_statusTitle);
    status->addWidget(m_statusDetail);
    status->addWidget(m_retryButton, 0, Qt::AlignHCenter);
    connect(m_retryButton, &QPushButton::clicked, this, [this] { retrySearch(); });

    // Footer: paging text, spacer, button.
    auto* footer = new QHBoxLayout(m_footerStack);
    footer->setContentsMargins(4, 0, 4, 0);
    footer->setSpacing(8);
    footer->addWidget(m_footerLabel, 1, Qt::AlignVCenter);
    footer->addWidget(m_moreButton, 0, Qt::AlignVCenter);
    m_footerStack->setFixedHeight(25);
    QSizePolicy footerPolicy = m_footerStack->sizePolicy();
    footerPolicy.setRetainSizeWhenHidden(true);
    m_footerStack->setSizePolicy(footerPolicy);
    connect(m_moreButton, &QPushButton::clicked, this, [this] { loadMore(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(headerRow);
    column->addSpacing(7);
    column->addWidget(m_scrollView, 1);
    column->addSpacing(2);
    column->addWidget(m_footerStack);

    // The bar's field reports to this view; the clear button empties the query.
    m_bar->field()->installEventFilter(this);
    m_scrollView->viewport()->installEventFilter(this);
    // Any change of the field's text searches, typed or set by assistive
    // technology; the state ignores a query it already has.
    connect(m_bar->field(), &QLineEdit::textChanged, this, [this](const QString& text) { textChanged(text); });
    QPointer<HistorySearchViewController> self(this);
    m_bar->clearButton()->actionHandler = [self] {
        if (!self)
            return;
        self->setQuery(QString());
        if (self->m_bar && self->m_bar->window() && self->m_bar->isVisible())
            self->m_bar->field()->setFocus(Qt::OtherFocusReason);
    };
    m_stateConnection = connect(&m_state, &HistorySearchState::changed, this, [this] { render(); });
    render();
}

HistorySearchViewController::~HistorySearchViewController()
{
    disconnect(m_stateConnection);
    delete m_sizingCell;
    if (m_bar && !m_bar->parent())
        delete m_bar.data();
}

void HistorySearchViewController::setQuery(const QString& query)
{
    if (m_bar->field()->text() != query)
        m_bar->field()->setText(query);
    if (query.isEmpty())
        m_bar->clearButton()->hide();
    m_state.setQuery(query);
}

void HistorySearchViewController::render()
{
    const bool searching = !Graphemes::trimmed(m_state.query()).isEmpty();
    if (searching != m_isSearching) {
        m_isSearching = searching;
        if (onSearchModeChange)
            onSearchModeChange(searching);
    }
    m_bar->setSearching(m_state.isLoading() || m_state.isLoadingMore());
    m_bar->clearButton()->setVisible(!m_bar->field()->text().isEmpty());

    const bool sameQuery = m_displayedQuery == m_state.query();
    const bool changed = !sameQuery || m_events != m_state.events();
    const int origin = m_scrollView->verticalScrollBar()->value();
    if (changed) {
        m_displayedQuery = m_state.query();
        m_events = m_state.events();
        m_heights.clear();
        for (HistorySearchResultCell* cell : std::as_const(m_cells))
            cell->hide();
        m_cellRows.clear();
        widthChanged(sameQuery ? origin : 0);
        if (sameQuery) {
            m_scrollView->verticalScrollBar()->setValue(origin);
        } else {
            m_lastAnimatedQuery.reset();
            m_scrollView->verticalScrollBar()->setValue(0);
        }
        placeRows();
    }

    const bool hasEvents = !m_events.isEmpty();
    const std::optional<QString>& error = m_state.errorMessage();
    const bool hasCursor = m_state.nextCursor().has_value();
    m_countLabel->setText(!hasEvents ? QString()
                          : hasCursor ? L10n::format("%d+ matches", int(m_events.size()))
                                      : L10n::plural("%d matches", nullptr, m_events.size()));
    m_scrollView->setHidden(!hasEvents);
    m_statusStack->setHidden(hasEvents || !m_isSearching);
    m_retryButton->setHidden(!error.has_value());
    m_footerStack->setHidden(!hasEvents);
    m_moreButton->setHidden(!hasCursor && !error);
    m_moreButton->setEnabled(!m_state.isLoading() && !m_state.isLoadingMore());
    m_moreButton->setText(error                      ? L10n::tr("Retry")
                          : m_state.isLoadingMore() ? L10n::tr("Loading…")
                                                    : L10n::tr("Load more"));
    m_footerLabel->setText(error ? *error : hasCursor ? L10n::tr("Newest matches first") : L10n::tr("All matches shown"));
    m_footerLabel->setColor(error ? Theme::amber() : Theme::muted());
    m_footerLabel->setToolTip(error ? *error : QString());

    if (m_state.isLoading() && !hasEvents) {
        m_statusIcon->setSymbolName(QStringLiteral("sparkle.magnifyingglass"));
        m_statusTitle->setText(L10n::tr("Searching your history…"));
        m_statusDetail->setText(L10n::tr("Looking through your recorded activity."));
    } else if (error && !hasEvents) {
        m_statusIcon->setSymbolName(QStringLiteral("exclamationmark.magnifyingglass"));
        m_statusTitle->setText(L10n::tr("Search is unavailable"));
        m_statusDetail->setText(*error);
    } else {
        m_statusIcon->setSymbolName(QStringLiteral("magnifyingglass"));
        m_statusTitle->setText(L10n::tr("No matches yet"));
        m_statusDetail->setText(L10n::tr("Try an app name, window title, note, or captured text."));
    }
    // At most three lines of detail.
    m_statusDetail->setMaximumHeight(QFontMetrics(m_statusDetail->font()).lineSpacing() * 3 + 6);
    m_statusStack->adjustSize();
    resizeEvent(nullptr);

    // Each query's first finished list fades in once.
    if (!hasEvents || m_state.isLoading() || m_lastAnimatedQuery == m_state.query())
        return;
    m_lastAnimatedQuery = m_state.query();
    if (Motion::allowsMotion())
        Motion::crossFadeIn(m_scrollView, 0.22);
    else
        Motion::setAlpha(m_scrollView, 1);
}

void HistorySearchViewController::textChanged(const QString& text)
{
    // An input method's composition is not part of text() until committed.
    if (text.isEmpty())
        m_bar->clearButton()->hide();
    m_state.setQuery(text);
}

bool HistorySearchViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollView->viewport() && event->type() == QEvent::Resize) {
        viewportResized();
        return false;
    }
    if (m_bar && watched == m_bar->field()) {
        if (event->type() == QEvent::KeyPress)
            return handleKey(static_cast<QKeyEvent*>(event)->key());
        if (event->type() == QEvent::FocusIn)
            m_bar->setFocused(true);
        else if (event->type() == QEvent::FocusOut)
            m_bar->setFocused(false);
    }
    return QWidget::eventFilter(watched, event);
}

bool HistorySearchViewController::handleKey(int key)
{
    const QString text = m_bar->field()->text();
    if (key == Qt::Key_Escape) {
        if (text.isEmpty())
            return false; // the host may close the panel
        setQuery(QString());
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (text.isEmpty())
            m_bar->clearButton()->hide();
        m_state.setQuery(text);
        if (m_isSearching) {
            if (m_state.errorMessage())
                m_state.retry();
            else
                m_state.refresh(false);
        }
        return true;
    }
    return false;
}

void HistorySearchViewController::retrySearch()
{
    m_state.retry();
}

void HistorySearchViewController::loadMore()
{
    if (m_state.errorMessage())
        m_state.retry();
    else
        m_state.loadMore();
}

qreal HistorySearchViewController::listWidth() const
{
    return m_scrollView->viewport()->width();
}

void HistorySearchViewController::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    // The status block sits centred over the list area, 18 in from the sides.
    const QRect area = m_scrollView->geometry();
    const int width = std::max(1, this->width() - 36);
    m_statusDetail->setFixedWidth(width);
    const int height = m_statusStack->sizeHint().height();
    m_statusStack->setGeometry(18, area.center().y() - height / 2, width, height);
}

void HistorySearchViewController::viewportResized()
{
    // Only a width change of more than half a point measures the rows again.
    const qreal width = listWidth();
    if (width > 0 && std::abs(width - m_lastWidth) > 0.5)
        widthChanged(m_scrollView->verticalScrollBar()->value());
    placeRows();
}

void HistorySearchViewController::widthChanged(int exactUntil)
{
    const qreal width = listWidth();
    if (width > 0)
        m_lastWidth = width;
    m_heights.clear();
    // Rows down to a screen below `exactUntil` are measured now, so what shows
    // first is placed exactly; the rest get an estimate until the next turn
    // of the event loop measures them (rows above the view never move).
    const int exactBottom = exactUntil + 2 * std::max(m_scrollView->viewport()->height(), 1);
    m_offsets.clear();
    m_offsets.reserve(m_events.size() + 1);
    m_offsets.append(0);
    int top = 0;
    bool estimated = false;
    for (qsizetype row = 0; row < m_events.size(); ++row) {
        if (top < exactBottom) {
            top += rowHeight(row);
        } else {
            top += estimatedRowHeight;
            estimated = true;
        }
        m_offsets.append(top);
    }
    m_list->resize(int(std::max<qreal>(m_lastWidth, 1)), top);
    m_cellRows.clear();
    const quint64 generation = ++m_measureGeneration;
    if (estimated) {
        QPointer<HistorySearchViewController> self(this);
        QTimer::singleShot(0, this, [self, generation] {
            if (self && self->m_measureGeneration == generation)
                self->measureEveryRow();
        });
    }
}

void HistorySearchViewController::measureEveryRow()
{
    const int origin = m_scrollView->verticalScrollBar()->value();
    int top = 0;
    for (qsizetype row = 0; row < m_events.size(); ++row) {
        top += rowHeight(row);
        m_offsets[row + 1] = top;
    }
    m_list->resize(m_list->width(), top);
    m_scrollView->verticalScrollBar()->setValue(origin);
    placeRows();
}

int HistorySearchViewController::rowHeight(qsizetype row)
{
    if (row < 0 || row >= m_events.size())
        return 140;
    const ActivityEvent& event = m_events.at(row);
    if (const auto cached = m_heights.constFind(event.id); cached != m_heights.cend())
        return *cached;
    const qreal w = m_lastWidth;
    // Very narrow columns measure the snippet at 70 points.
    const int height = m_sizingCell->measure(event, m_displayedQuery, w <= 100 ? 100 : w);
    m_heights.insert(event.id, height);
    return height;
}

void HistorySearchViewController::placeRows()
{
    if (m_events.isEmpty() || m_offsets.size() != m_events.size() + 1) {
        for (HistorySearchResultCell* cell : std::as_const(m_cells))
            cell->hide();
        m_cellRows.clear();
        return;
    }
    const int top = m_scrollView->verticalScrollBar()->value();
    const int bottom = top + std::max(m_scrollView->viewport()->height(), 1);
    const auto first = std::upper_bound(m_offsets.cbegin(), m_offsets.cend(), top) - m_offsets.cbegin() - 1;
    qsizetype last = first;
    while (last + 1 < m_events.size() && m_offsets.at(last + 1) < bottom)
        ++last;

    // Free the cells whose rows went off screen, then give the shown rows one each.
    QList<HistorySearchResultCell*> free;
    QHash<qsizetype, HistorySearchResultCell*> byRow;
    for (HistorySearchResultCell* cell : std::as_const(m_cells)) {
        const auto row = m_cellRows.constFind(cell);
        if (row == m_cellRows.cend() || *row < first || *row > last) {
            m_cellRows.remove(cell);
            cell->hide();
            free.append(cell);
        } else {
            byRow.insert(*row, cell);
        }
    }
    QPointer<HistorySearchViewController> self(this);
    const int width = m_list->width();
    for (qsizetype row = std::max<qsizetype>(first, 0); row <= last; ++row) {
        HistorySearchResultCell* cell = byRow.value(row);
        if (!cell) {
            if (!free.isEmpty()) {
                cell = free.takeLast();
            } else {
                cell = new HistorySearchResultCell(m_list);
                cell->setObjectName(QStringLiteral("history-search-result-cell"));
                m_cells.append(cell);
            }
            cell->setGeometry(0, m_offsets.at(row), width, m_offsets.at(row + 1) - m_offsets.at(row));
            cell->configure(m_events.at(row), m_displayedQuery);
            cell->onInspect = [self](const ActivityEvent& event) {
                if (self && self->onInspect)
                    self->onInspect(event);
            };
            cell->onDelete = [self](const ActivityEvent& event) {
                if (self && self->onDelete)
                    self->onDelete(event);
            };
            m_cellRows.insert(cell, row);
        } else {
            cell->setGeometry(0, m_offsets.at(row), width, m_offsets.at(row + 1) - m_offsets.at(row));
        }
        cell->show();
    }
}

QList<HistorySearchResultCell*> HistorySearchViewController::visibleCells() const
{
    QList<std::pair<qsizetype, HistorySearchResultCell*>> rows;
    for (auto it = m_cellRows.cbegin(); it != m_cellRows.cend(); ++it)
        rows.append({ it.value(), it.key() });
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<HistorySearchResultCell*> result;
    for (const auto& [row, cell] : rows)
        result.append(cell);
    return result;
}

} // namespace zorvik
