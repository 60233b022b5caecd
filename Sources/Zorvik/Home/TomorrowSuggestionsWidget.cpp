#include "Home/TomorrowSuggestionsWidget.h"

#include "Home/TodoCompletionRow.h"
#include "Recaps/TodoSuggestionsSource.h"
#include "Home/TomorrowPaperBackground.h"

#include "SymbolIcons.h"
#include "SharedViews.h"
#include "Theme.h"

#include "L10n.h"

#include <QDateTime>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zorvik {

namespace {

QFont serifFont(qreal size, QFont::Weight weight = QFont::Normal)
{
    QFont font = Theme::font(size, weight);
    font.setFamilies({QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("serif")});
    font.setStyleHint(QFont::Serif);
    return font;
}

QLabel* inkLabel(const QString& text, const QFont& font)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::Paper::secondaryInk());
    label->setPalette(palette);
    return label;
}

QPushButton* plainButton(const QString& title, const QFont& font)
{
    auto* button = new QPushButton(title);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 0px; }"
                                         "QPushButton:disabled { color: %2; }")
                              .arg(Theme::Paper::ink().name(QColor::HexArgb),
                                   Theme::Paper::secondaryInk().name(QColor::HexArgb)));
    return button;
}

} // namespace

TomorrowSuggestionsWidget::TomorrowSuggestionsWidget(TodoSuggestionsSource* service, bool isPreview,
                                                     std::function<void()> onSettings, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_isPreview(isPreview)
    , m_onSettings(std::move(onSettings))
    , m_now([] { return QDateTime::currentMSecsSinceEpoch() / 1000.0; })
    , m_card(new QWidget(this))
{
    setObjectName(QStringLiteral("tomorrow-suggestions-widget"));
    const double created = m_now();
    for (const char* text : {QT_TRANSLATE_NOOP("zorvik::L10n", "Decide what belongs in the four widgets"),
                             QT_TRANSLATE_NOOP("zorvik::L10n", "Finish the home layout")}) {
        TodoItem item;
        item.id = QUuid::createUuid();
        item.text = L10n::tr(QString::fromUtf8(text));
        item.reason = QStringLiteral("Preview");
        item.updatedAt = created;
        m_previewItems.append(item);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 8);
    outer->addWidget(m_card);
    m_background = new TomorrowPaperBackground(m_card);
    m_column = new QVBoxLayout(m_card);
    m_column->setContentsMargins(16, 12, 16, 12);
    m_column->setSpacing(10);
    m_list = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_list);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_column->addWidget(m_list);
    if (m_service)
        connect(m_service, &TodoSuggestionsSource::changed, this, &TomorrowSuggestionsWidget::rebuild);
    m_minute.setInterval(60 * 1000);
    connect(&m_minute, &QTimer::timeout, this, &TomorrowSuggestionsWidget::checkDay);
    rebuild();
}

void TomorrowSuggestionsWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_day = QDate();
    checkDay();
    m_minute.start();
}

void TomorrowSuggestionsWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_minute.stop();
}

void TomorrowSuggestionsWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_background->setGeometry(m_card->rect());
}

void TomorrowSuggestionsWidget::checkDay()
{
    const QDate day = QDateTime::fromMSecsSinceEpoch(qint64(m_now() * 1000)).date();
    if (day == m_day)
        return;
    m_day = day;
    if (!m_isPreview && m_service)
        m_service->refresh(m_now(), false);
}

void TomorrowSuggestionsWidget::toggleCompletion(const QUuid& id)
{
    if (m_isPreview) {
        for (TodoItem& sample : m_previewItems) {
            if (sample.id == id) {
                sample.status = sample.status == TodoStatus::completed ? TodoStatus::pending : TodoStatus::completed;
                rebuild();
                return;
            }
        }
        return;
    }
    if (m_service)
        m_service->toggleCompletion(id);
}

void TomorrowSuggestionsWidget::updateRows(const QList<TodoItem>& items)
{
    // Rows are kept by item id and told their new item, so a row whose item
    // was ticked plays its completion instead of being made again.
    QList<QUuid> ids;
    for (const TodoItem& item : items)
        ids.append(item.id);
    QList<QUuid> shown;
    for (const TodoCompletionRow* row : std::as_const(m_rows))
        shown.append(row->item().id);
    if (ids == shown) {
        for (qsizetype index = 0; index < items.size(); ++index)
            m_rows[index]->setItem(items[index]);
        return;
    }
    QHash<QUuid, TodoCompletionRow*> kept;
    for (TodoCompletionRow* row : std::as_const(m_rows))
        kept.insert(row->item().id, row);
    while (QLayoutItem* entry = m_rowsLayout->takeAt(0)) {
        delete entry;
    }
    for (QWidget* divider : std::as_const(m_dividers))
        delete divider;
    m_dividers.clear();
    m_rows.clear();
    for (qsizetype index = 0; index < items.size(); ++index) {
        if (index > 0) {
            auto* divider = new QWidget;
            divider->setFixedHeight(1);
            divider->setAutoFillBackground(true);
            QPalette palette = divider->palette();
            palette.setColor(QPalette::Window, Theme::Paper::divider());
            divider->setPalette(palette);
            m_rowsLayout->addWidget(divider);
            m_dividers.append(divider);
        }
        const TodoItem& item = items[index];
        TodoCompletionRow* row = kept.take(item.id);
        if (row) {
            row->setItem(item);
        } else {
            const QUuid id = item.id;
            row = new TodoCompletionRow(item, [this, id] {
                QMetaObject::invokeMethod(this, [this, id] { toggleCompletion(id); }, Qt::QueuedConnection);
            });
        }
        m_rowsLayout->addWidget(row);
        m_rows.append(row);
    }
    for (TodoCompletionRow* gone : std::as_const(kept))
        delete gone;
}

void TomorrowSuggestionsWidget::rebuild()
{
    TodoSuggestionsSource* service = m_isPreview ? nullptr : m_service.data();
    const QList<TodoItem> items = m_isPreview ? m_previewItems : service ? service->items() : QList<TodoItem>();
    updateRows(items);
    m_list->setVisible(!items.isEmpty());

    delete m_content;
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    if (items.isEmpty()) {
        QString status;
        if (service && service->needsConfiguration())
            status = L10n::tr("Connect AI to organize your to-dos.");
        else if (service && service->isLoading())
            status = L10n::tr("Updating to-dos…");
        else if (service && service->failureSummary())
            status = *service->failureSummary();
        else
            status = L10n::tr("To-do suggestions will appear here.");
        QLabel* line = inkLabel(status, serifFont(12));
        line->setObjectName(QStringLiteral("todo-status"));
        line->setContentsMargins(0, 4, 0, 4);
        column->addWidget(line);
    }
    if (service && service->completionError()) {
        QLabel* error = inkLabel(*service->completionError(), Theme::font(12));
        error->setObjectName(QStringLiteral("todo-completion-error"));
        column->addWidget(error);
    }
    if (service && service->errorMessage()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        QPushButton* retry = plainButton(L10n::tr("Retry"), Theme::font(12, QFont::Medium));
        retry->setObjectName(QStringLiteral("todo-retry"));
        retry->setEnabled(!service->isLoading());
        connect(retry, &QPushButton::clicked, this, [this] {
            if (m_service)
                m_service->refresh(m_now(), true);
        });
        row->addWidget(retry);
        QPushButton* setUp = plainButton(L10n::tr("Set up AI"), Theme::font(12, QFont::Medium));
        setUp->setObjectName(QStringLiteral("todo-error-settings"));
        connect(setUp, &QPushButton::clicked, this, [this] {
            if (m_onSettings)
                m_onSettings();
        });
        row->addWidget(setUp);
        row->addStretch(1);
        // A label rather than a painted symbol: it carries the hover help and
        // is read out with the error as its name.
        auto* info = new QLabel;
        info->setPixmap(QPixmap::fromImage(SymbolIcons::image(QStringLiteral("info.circle"), 12,
                                                              Theme::Paper::secondaryInk(), devicePixelRatioF())));
        info->setObjectName(QStringLiteral("todo-error-info"));
        info->setToolTip(*service->errorMessage());
        info->setAccessibleName(*service->errorMessage());
        row->addWidget(info);
        column->addLayout(row);
    }
    if (service && service->needsConfiguration()) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        QPushButton* setUp = plainButton(L10n::tr("Set up AI"), serifFont(12));
        setUp->setObjectName(QStringLiteral("todo-settings"));
        connect(setUp, &QPushButton::clicked, this, [this] {
            if (m_onSettings)
                m_onSettings();
        });
        row->addWidget(setUp);
        column->addLayout(row);
    }
    // Into the card before it is shown: a widget without a parent that is
    // shown opens as a window of its own (and takes the focus from the panel).
    m_column->addWidget(m_content);
    m_content->setVisible(column->count() > 0);
    m_background->setGeometry(m_card->rect());
}

} // namespace zorvik
