#include "AIViewController.h"

#include "AIError.h"
#include "AI/AIService.h"
#include "Recording/ActivityService.h"
#include "CardView.h"
#include "ChatSpinner.h"
#include "ContentActionButton.h"
#include "Dispatch.h"
#include "FlippedView.h"
#include "Home/HomeWidgetText.h"
#include "L10n.h"
#include "ElidedLabel.h"
#include "SharedViews.h"
#include "SymbolView.h"
#include "Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace zorvik {

namespace {

QLabel* wrappingText(const QString& text, const QColor& color, QWidget* parent, qreal size = 12)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(Theme::font(size));
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // As tall as its lines at the width it gets, also in a narrow panel.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

QHBoxLayout* row(QBoxLayout* into)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    into->addLayout(layout);
    return layout;
}

void clear(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        if (QLayout* child = item->layout())
            clear(child);
        delete item;
    }
}

/// Read-only, selectable plain text at 12 px with 2 px between lines, always
/// as tall as all its lines. It wraps at word boundaries, and inside a word
/// too long for a line (a URL in captured text), so nothing is ever cut.
class SelectableText final : public QTextEdit {
public:
    SelectableText(const QString& text, const QColor& color, QWidget* parent = nullptr)
        : QTextEdit(parent)
    {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFrameShape(QFrame::NoFrame);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFont(Theme::font(12));
        document()->setDocumentMargin(0);
        setPlainText(text);
        QTextCursor cursor(document());
        cursor.select(QTextCursor::Document);
        QTextBlockFormat spacing;
        spacing.setLineHeight(2, QTextBlockFormat::LineDistanceHeight);
        cursor.mergeBlockFormat(spacing);
        QPalette colours = palette();
        colours.setColor(QPalette::Text, color);
        colours.setColor(QPalette::Base, Qt::transparent);
        setPalette(colours);
        viewport()->setAutoFillBackground(false);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setMinimumWidth(1);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        width = std::max(width, 1);
        if (width == m_measuredWidth)
            return m_measuredHeight;
        // Measured on the shown document, which is laid out again for its own width afterwards.
        QTextDocument* shown = document();
        const qreal laidOut = shown->textWidth();
        shown->setTextWidth(width);
        m_measuredHeight = int(std::ceil(shown->size().height()));
        m_measuredWidth = width;
        shown->setTextWidth(laidOut);
        return m_measuredHeight;
    }
    QSize sizeHint() const override
    {
        const int w = width() > 1 ? width() : 300;
        return { w, heightForWidth(w) };
    }
    QSize minimumSizeHint() const override { return { 1, fontMetrics().height() }; }

protected:
    // Nothing to scroll inside: the wheel goes on to the page.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

private:
    mutable int m_measuredWidth = 0;
    mutable int m_measuredHeight = 0;
};

} // namespace

AIViewController::AIViewController(AIService& service, QWidget* parent)
    : QWidget(parent)
    , m_service(service)
    , m_backTitle(L10n::tr("Back to your day"))
{
    resize(396, 600);
    m_baseURLField.setPlaceholderText(AIService::defaultConfiguration().baseURL);
    m_baseURLField.setAccessibleName(L10n::tr("API base URL"));
    m_modelField.setPlaceholderText(L10n::tr("Model ID"));
    m_modelField.setAccessibleName(L10n::tr("AI model ID"));
    m_apiKeyField.setPlaceholderText(L10n::tr("Enter a key, or leave blank to keep the saved key"));
    m_apiKeyField.setAccessibleName(L10n::tr("API key stored in your keyring"));
    m_apiKeyField.setEchoMode(QLineEdit::Password);
    for (QLineEdit* field : { &m_baseURLField, &m_modelField, &m_apiKeyField }) {
        field->setFont(Theme::font(12));
        field->setMinimumWidth(40);
        field->setStyleSheet(
            QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; padding: 4px 6px; }"
                           "QLineEdit:focus { border-color: %4; }"
                           "QLineEdit:disabled { color: %5; }")
                .arg(Theme::Surface::input().name(QColor::HexArgb), Theme::text().name(QColor::HexArgb),
                     Theme::border().name(QColor::HexArgb), Theme::Border::focus().name(QColor::HexArgb),
                     Theme::muted().name(QColor::HexArgb)));
    }
    m_baseURLField.setText(service.configuration().baseURL);
    m_modelField.setText(service.configuration().model);

    // The service calls the hook while its state changes; the page rebuilds
    // on a later turn of the event loop, never inside the service's call.
    QPointer<AIViewController> self(this);
    service.onChange = [self] {
        if (self)
            self->scheduleRefresh();
    };
    // A shown event deleted, or all history: the viewer turns into the
    // deleted-source sentence in place. The rebuild waits for the service,
    // which takes the deletion in on the same turn (it connected first).
    connect(&service.activity(), &ActivityService::didDelete, this, [this](const std::optional<QString>& eventID) {
        if (!m_selectedSourceID || (eventID && *eventID != *m_selectedSourceID))
            return;
        scheduleRefresh();
    });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(8);

    m_backButton = new ContentActionButton(m_backTitle, [self] {
        if (self)
            self->goBack();
    }, this);
    m_backButton->setSymbol(QStringLiteral("chevron.left"), 10);
    m_backButton->setTint(Theme::amber());
    m_backButton->setObjectName(QStringLiteral("ai-back"));
    auto* header = row(root);
    header->addWidget(m_backButton);
    header->addStretch(1);
    header->addWidget(symbol(QStringLiteral("sparkles"), 16, Theme::amber()));

    m_statusBody = new QWidget;
    auto* statusLayout = new QVBoxLayout(m_statusBody);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(8);
    m_statusCard = new CardView(m_statusBody, 10, std::nullopt, this);
    root->addWidget(m_statusCard);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body = new FlippedView;
    m_body->setAutoFillBackground(false);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 8);
    m_bodyLayout->setSpacing(10);
    m_bodyLayout->setAlignment(Qt::AlignTop);
    m_scroll->setWidget(m_body);
    // The scroll area makes its widget paint a background; the page's own shows through.
    m_body->setAutoFillBackground(false);
    root->addWidget(m_scroll, 1);

    refresh(false);
}

AIViewController::~AIViewController()
{
    m_service.onChange = nullptr;
    // The fields belong to this page, not to the layouts being torn down.
    for (QLineEdit* field : { &m_baseURLField, &m_modelField, &m_apiKeyField })
        field->setParent(nullptr);
}

QWidget& AIViewController::statusCard() const { return *m_statusCard; }

void AIViewController::setBackTitle(const QString& title)
{
    m_backTitle = title;
    if (m_backButton) {
        m_backButton->setText(title);
        m_backButton->updateGeometry();
    }
}

void AIViewController::showSettings()
{
    m_selectedSourceID.reset();
    m_isConfirmingClear = false;
    refresh(true);
}

void AIViewController::showSource(const QString& id)
{
    if (!m_service.sourceEvent(id)) {
        m_notice = L10n::tr("This source was deleted or is no longer available.");
        m_noticeIsError = true;
        refresh(false);
        return;
    }
    m_selectedSourceID = id;
    refresh(true);
}

void AIViewController::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QPointer<AIViewController> self(this);
    Dispatch::toOwner(this, [self] {
        if (!self)
            return;
        self->m_refreshScheduled = false;
        self->refresh(false);
    });
}

ContentActionButton* AIViewController::button(const QString& title, std::function<void(AIViewController&)> action)
{
    QPointer<AIViewController> self(this);
    auto* result = new ContentActionButton(title, [self, action] {
        if (self)
            action(*self);
    });
    result->setFont(Theme::font(12));
    return result;
}

QWidget* AIViewController::activeDraftEditor()
{
    QWidget* focus = QApplication::focusWidget();
    for (QLineEdit* field : { &m_baseURLField, &m_modelField, &m_apiKeyField }) {
        if (focus == field)
            return field;
    }
    return nullptr;
}

void AIViewController::refresh(bool resetScroll)
{
    const int scrollY = resetScroll ? 0 : m_scroll->verticalScrollBar()->value();
    QLineEdit* editing = static_cast<QLineEdit*>(activeDraftEditor());
    const int cursor = editing ? editing->cursorPosition() : 0;
    const int selectionStart = editing ? editing->selectionStart() : -1;
    const int selectionLength = editing ? editing->selectionLength() : 0;

    renderStatus();

    // Keep the fields alive while the body is rebuilt around them.
    for (QLineEdit* field : { &m_baseURLField, &m_modelField, &m_apiKeyField }) {
        if (field->parentWidget())
            field->parentWidget()->layout()->removeWidget(field);
        field->setParent(m_body);
        field->hide();
    }
    clear(m_bodyLayout);
    m_backButton->setText(m_backTitle);
    if (m_selectedSourceID)
        renderSource(*m_selectedSourceID);
    else
        renderSettings();
    // Show the new views now, so that focus can return to a field at once.
    for (QWidget* container : { m_body, m_statusBody }) {
        for (QWidget* widget : container->findChildren<QWidget*>()) {
            if (!widget->isWindow() && !widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
                widget->show();
        }
    }
    m_body->adjustSize();
    if (layout())
        layout()->activate();

    if (editing && editing->isEnabled() && editing->isVisibleTo(this)) {
        editing->setFocus(Qt::OtherFocusReason);
        if (selectionStart >= 0 && selectionLength > 0)
            editing->setSelection(selectionStart, selectionLength);
        else
            editing->setCursorPosition(cursor);
    }
    m_scroll->verticalScrollBar()->setValue(scrollY);
    QPointer<AIViewController> self(this);
    QTimer::singleShot(0, this, [self, scrollY] {
        if (self)
            self->m_scroll->verticalScrollBar()->setValue(scrollY);
    });
}

void AIViewController::renderStatus()
{
    auto* layout = static_cast<QVBoxLayout*>(m_statusBody->layout());
    clear(layout);
    const bool running = m_service.isRunning();
    const QString status = m_service.status();
    const std::optional<QString> error = m_service.errorMessage();
    const std::optional<QString> message = m_notice ? m_notice : error;
    const bool hidden = !running && status == AIService::idleStatus() && !message;
    m_statusCard->setVisible(!hidden);
    if (hidden)
        return;

    auto* statusRow = row(layout);
    if (running) {
        auto* spinner = new ChatSpinner(14, m_statusBody);
        spinner->setAccessibleName(L10n::tr("Working…"));
        statusRow->addWidget(spinner, 0, Qt::AlignVCenter);
    } else {
        statusRow->addWidget(symbol(QStringLiteral("sparkles"), 13, Theme::amber()), 0, Qt::AlignVCenter);
    }
    const QString line = !status.isEmpty() ? status
        : m_service.configuration().cloudEnabled ? L10n::tr("Ready when you are.")
                                                 : L10n::tr("Set up your model to get started");
    statusRow->addWidget(wrappingText(line, Theme::text(), m_statusBody), 1);
    if (running)
        statusRow->addWidget(button(L10n::tr("Cancel"), [](AIViewController& page) { page.m_service.cancel(); }));

    if (message) {
        const bool good = m_notice && !m_noticeIsError;
        layout->addWidget(wrappingText(*message, good ? Theme::mint() : Theme::amber(), m_statusBody));
        if (!running && (error || m_noticeIsError)) {
            auto* actions = row(layout);
            if (error && m_service.lastRequest()) {
                actions->addWidget(button(L10n::tr("Retry"), [](AIViewController& page) {
                    page.m_notice.reset();
                    page.m_service.retryLastRequest();
                }));
            }
            if (m_selectedSourceID)
                actions->addWidget(button(L10n::tr("AI settings"), [](AIViewController& page) { page.showSettings(); }));
            actions->addStretch(1);
        }
    }
}

QWidget* AIViewController::fieldGroup(const QString& title, QLineEdit& field)
{
    auto* group = new QWidget;
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(label(title, 12, QFont::Medium, Theme::text()));
    field.setParent(group);
    layout->addWidget(&field);
    field.show();
    return group;
}

void AIViewController::renderSettings()
{
    const bool running = m_service.isRunning();
    auto* form = new QWidget;
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(10);
    formLayout->addWidget(fieldGroup(L10n::tr("API base URL (Completion API)"), m_baseURLField));
    formLayout->addWidget(fieldGroup(L10n::tr("Model ID"), m_modelField));
    formLayout->addWidget(fieldGroup(L10n::tr("API key"), m_apiKeyField));
    auto* buttons = row(formLayout);
    auto* save = button(L10n::tr("Save"), [](AIViewController& page) { page.saveSettings(); });
    auto* test = button(L10n::tr("Test connection"), [](AIViewController& page) { page.testConnection(); });
    test->setObjectName(QStringLiteral("ai-test-connection"));
    buttons->addWidget(save);
    buttons->addWidget(test);
    buttons->addStretch(1);
    for (QWidget* control : std::initializer_list<QWidget*> { save, test, &m_baseURLField, &m_modelField, &m_apiKeyField })
        control->setEnabled(!running);
    m_bodyLayout->addWidget(new CardView(form, 12));

    auto* results = new QWidget;
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->setSpacing(8);
    resultsLayout->addWidget(label(L10n::tr("Saved AI results"), 12, QFont::DemiBold, Theme::text()));
    resultsLayout->addWidget(wrappingText(
        L10n::tr("AI results are saved locally. Clear them here without deleting recorded activity or your API key."),
        Theme::secondary(), results));
    if (!m_isConfirmingClear) {
        auto* actions = row(resultsLayout);
        auto* open = button(L10n::tr("Clear saved AI results…"), [](AIViewController& page) { page.beginClearResults(); });
        open->setObjectName(QStringLiteral("ai-clear-results"));
        open->setEnabled(!running);
        actions->addWidget(open);
        actions->addStretch(1);
    } else {
        resultsLayout->addWidget(wrappingText(L10n::tr("Clear saved AI results?"), Theme::amber(), results));
        resultsLayout->addWidget(wrappingText(
            L10n::tr("This removes all saved AI results from this computer. Recorded activity is kept."),
            Theme::secondary(), results));
        auto* actions = row(resultsLayout);
        actions->addWidget(button(L10n::tr("Cancel"), [](AIViewController& page) { page.cancelClearResults(); }));
        actions->addStretch(1);
        auto* confirm = button(L10n::tr("Clear AI results"), [](AIViewController& page) { page.confirmClearResults(); });
        confirm->setObjectName(QStringLiteral("ai-confirm-clear"));
        confirm->setEnabled(!running);
        actions->addWidget(confirm);
    }
    m_bodyLayout->addWidget(new CardView(results, 12));
}

void AIViewController::renderSource(const QString& id)
{
    m_bodyLayout->addWidget(label(L10n::tr("Original activity"), 14, QFont::DemiBold, Theme::text()));
    const std::optional<ActivityEvent> event = m_service.sourceEvent(id);
    if (!event) {
        QLabel* missing = wrappingText(L10n::tr("This source was deleted or is no longer available."),
                                       Theme::secondary(), m_body);
        missing->setObjectName(QStringLiteral("ai-source-missing"));
        m_bodyLayout->addWidget(missing);
        return;
    }

    auto* context = new QWidget;
    auto* contextLayout = new QVBoxLayout(context);
    contextLayout->setContentsMargins(0, 0, 0, 0);
    contextLayout->setSpacing(8);
    const bool handWritten = HomeWidgetText::isPersonalNote(*event);
    QLabel* application = wrappingText(handWritten ? L10n::tr("Personal note") : event->context.applicationName,
                                       Theme::text(), context, 14);
    application->setObjectName(QStringLiteral("ai-source-application"));
    contextLayout->addWidget(application);
    QLabel* time = wrappingText(L10n::date(event->occurredAt, L10n::DateStyle::fullStyle, L10n::DateStyle::mediumStyle)
                                    + QStringLiteral(" · ") + event->kind.displayName(),
                                Theme::secondary(), context);
    time->setObjectName(QStringLiteral("ai-source-time"));
    contextLayout->addWidget(time);
    auto* window = new SelectableText(event->context.windowTitle ? *event->context.windowTitle
                                                                 : L10n::tr("No window title saved"),
                                      Theme::secondary(), context);
    window->setObjectName(QStringLiteral("ai-source-window"));
    contextLayout->addWidget(window);
    m_bodyLayout->addWidget(new CardView(context, 12));

    QStringList parts;
    if (event->note && !event->note->isEmpty())
        parts.append(L10n::tr("SAVED NOTE") + QStringLiteral("\n\n") + *event->note);
    if (event->content) {
        const QString heading = event->content->truncated ? L10n::tr("CAPTURED APP TEXT (partial snapshot)")
                                                          : L10n::tr("CAPTURED APP TEXT");
        parts.append(heading + QStringLiteral("\n\n") + event->content->text);
    }
    const QString separator = QStringLiteral("\n\n") + QString(8, QChar(0x2014)) + QStringLiteral("\n\n");
    const QString shown = parts.isEmpty()
        ? L10n::tr("This activity contains app and window context only. No note or app text was saved.")
        : parts.join(separator);
    auto* textBox = new QWidget;
    auto* textLayout = new QVBoxLayout(textBox);
    textLayout->setContentsMargins(0, 0, 0, 0);
    auto* text = new SelectableText(shown, Theme::text(), textBox);
    text->setObjectName(QStringLiteral("ai-source-text"));
    text->setAccessibleName(L10n::tr("Original activity note and captured text"));
    textLayout->addWidget(text);
    m_bodyLayout->addWidget(new CardView(textBox, 12));

    QLabel* footer = wrappingText(L10n::format("Original local record · %@", event->id), Theme::muted(), m_body);
    footer->setObjectName(QStringLiteral("ai-source-record"));
    m_bodyLayout->addWidget(footer);
}

void AIViewController::saveSettings()
{
    if (QWidget* focus = activeDraftEditor())
        focus->clearFocus();
    const QString key = m_apiKeyField.text().trimmed();
    AIConfiguration configuration = m_service.configuration();
    configuration.backend = AIBackend::cloud;
    configuration.baseURL = m_baseURLField.text();
    configuration.model = m_modelField.text();
    configuration.cloudEnabled = true;
    try {
        m_service.saveConfiguration(configuration, key.isEmpty() ? std::nullopt : std::optional<QString>(key));
        m_apiKeyField.clear();
        m_notice = L10n::tr("AI settings saved.");
        m_noticeIsError = false;
    } catch (...) {
        m_notice = AIService::safeMessage(std::current_exception());
        m_noticeIsError = true;
    }
    refresh(false);
}

void AIViewController::testConnection()
{
    if (QWidget* focus = activeDraftEditor())
        focus->clearFocus();
    m_notice.reset();
    m_noticeIsError = false;
    AIConfiguration configuration = m_service.configuration();
    configuration.backend = AIBackend::cloud;
    configuration.baseURL = m_baseURLField.text();
    configuration.model = m_modelField.text();
    configuration.cloudEnabled = true;
    m_service.testConnection(configuration, m_apiKeyField.text());
    refresh(false);
}

void AIViewController::beginClearResults()
{
    if (m_service.isRunning())
        return;
    m_isConfirmingClear = true;
    refresh(false);
}

void AIViewController::cancelClearResults()
{
    m_isConfirmingClear = false;
    refresh(false);
}

void AIViewController::confirmClearResults()
{
    if (m_service.isRunning())
        return;
    m_isConfirmingClear = false;
    m_service.clearAIResults();
    if (const std::optional<QString> error = m_service.errorMessage()) {
        m_notice = *error;
        m_noticeIsError = true;
    } else {
        m_notice = L10n::tr("Saved AI results were cleared.");
        m_noticeIsError = false;
    }
    refresh(false);
}

void AIViewController::goBack()
{
    if (QWidget* focus = activeDraftEditor())
        focus->clearFocus();
    m_selectedSourceID.reset();
    if (onBack)
        onBack();
}

} // namespace zorvik
