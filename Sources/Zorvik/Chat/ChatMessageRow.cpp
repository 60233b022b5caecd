#include "ChatMessageRow.h"

#include "ChatReplyText.h"
#include "L10n.h"
#include "SymbolIcons.h"
#include "SymbolView.h"
#include "Theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace zorvik {

namespace {

constexpr int columnSpacing = 4;
constexpr int bubbleRadius = 10;
constexpr const char* sourcesName = "chat-sources";

/// The sources button as assistive technology sees it: a menu button whose
/// press (or show-menu) action opens the menu once the call has returned, so
/// no caller is held while the menu is open, and whose open menu is its
/// child: the sources are in the tree and each one can be pressed. (Qt leaves
/// popup menus out of the application's children.)
class SourcesButtonAccessible final : public QAccessibleWidget {
public:
    explicit SourcesButtonAccessible(QToolButton* button) : QAccessibleWidget(button, QAccessible::ButtonMenu) {}

    int childCount() const override { return openMenu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        QMenu* menu = openMenu();
        return index == 0 && menu ? QAccessible::queryAccessibleInterface(menu) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QMenu* menu = openMenu();
        return menu && child && child->object() == menu ? 0 : -1;
    }
    QStringList actionNames() const override { return { pressAction(), showMenuAction() }; }
    void doAction(const QString& name) override
    {
        if (name != pressAction() && name != showMenuAction())
            return;
        QPointer<QToolButton> button = static_cast<QToolButton*>(widget());
        QMetaObject::invokeMethod(
            button.data(),
            [button] {
                // Opened without a loop of its own: the caller and the menu's items stay reachable.
                if (button && button->isEnabled() && button->menu())
                    button->menu()->popup(button->mapToGlobal(QPoint(0, button->height())));
            },
            Qt::QueuedConnection);
    }

private:
    QMenu* openMenu() const
    {
        QMenu* menu = static_cast<QToolButton*>(widget())->menu();
        return menu && menu->isVisible() ? menu : nullptr;
    }
};

QAccessibleInterface* sourcesAccessible(const QString&, QObject* object)
{
    auto* button = qobject_cast<QToolButton*>(object);
    if (button && button->objectName() == QLatin1String(sourcesName))
        return new SourcesButtonAccessible(button);
    return nullptr;
}

/// The answer's text: the theme's text at 92 % over the page.
QColor answerColor()
{
    const QColor text = Theme::text();
    const QColor page = Theme::Surface::background();
    const auto mix = [](int a, int b) { return int(std::lround(a * 0.92 + b * 0.08)); };
    return QColor(mix(text.red(), page.red()), mix(text.green(), page.green()), mix(text.blue(), page.blue()));
}

QLabel* mutedLabel(QWidget* parent, bool wraps)
{
    auto* label = new QLabel(parent);
    label->setFont(Theme::font(12));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wraps);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::muted());
    label->setPalette(palette);
    return label;
}

} // namespace

ChatMessageRow::ChatMessageRow(const CompactChatMessage& message,
                               const std::optional<ChatReplyPresentation>& presentation, int spacing,
                               std::shared_ptr<Clock> clock, QWidget* parent)
    : QWidget(parent)
    , m_message(message)
    , m_text(new ChatReplyText(std::move(clock), this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_text->setFont(Theme::font(12));
    m_text->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_text, &QWidget::customContextMenuRequested, this, &ChatMessageRow::showContextMenu);
    m_text->onComplete = [this] {
        if (onRevealComplete)
            onRevealComplete();
    };
    m_text->onProgress = [this] {
        if (onRevealProgress)
            onRevealProgress();
        updateGeometry();
    };
    m_text->setTextColor(isUser() ? Theme::text() : answerColor());
    m_text->setLineSpacing(lineSpacing(message.role));
    m_text->setContent(message.text);
    update(message, presentation, spacing);
}

int ChatMessageRow::lineSpacing(CompactChatMessage::Role role)
{
    // Answers read as prose; questions stay compact in their bubble.
    return role == CompactChatMessage::Role::user ? 2 : 4;
}

std::optional<QString> ChatMessageRow::workText(double seconds)
{
    if (!std::isfinite(seconds))
        return std::nullopt;
    const qint64 whole = seconds <= 0 ? 0 : qint64(std::floor(seconds));
    return L10n::format("Worked for %llds", whole);
}

void ChatMessageRow::update(const CompactChatMessage& message,
                            const std::optional<ChatReplyPresentation>& presentation, int spacing)
{
    const bool roleChanged = message.role != m_message.role;
    const bool textChanged = message.text != m_message.text || roleChanged;
    const bool presentationChanged = presentation != m_presentation;
    m_message = message;
    // A question never animates.
    m_presentation = isUser() ? std::nullopt : presentation;
    m_spacing = spacing;
    // Assistive technology reads the message from its text, which carries the name.
    setObjectName(QStringLiteral("chat-message-") + message.id);
    if (roleChanged) {
        m_text->setTextColor(isUser() ? Theme::text() : answerColor());
        m_text->setLineSpacing(lineSpacing(message.role));
    }
    if (textChanged)
        m_text->setContent(message.text);
    if (textChanged || presentationChanged || !m_presentation)
        m_text->setPresentation(m_presentation);
    rebuildParts();
    updateGeometry();
    if (isVisible()) {
        layoutColumn(columnFrame(width()).marginsRemoved(columnPadding()), true);
        QWidget::update();
    }
}

void ChatMessageRow::rebuildParts()
{
    // The work line.
    const std::optional<QString> work
        = !isUser() && m_message.generationDuration ? workText(*m_message.generationDuration) : std::nullopt;
    if (work && !m_workLine) {
        m_workLine = new QWidget(this);
        auto* layout = new QHBoxLayout(m_workLine);
        layout->setContentsMargins(0, 0, 0, 1);
        layout->setSpacing(4);
        layout->addWidget(new SymbolView(QStringLiteral("checkmark"), 10, Theme::muted(), m_workLine));
        m_workLabel = mutedLabel(m_workLine, false);
        layout->addWidget(m_workLabel);
        layout->addStretch(1);
        m_workLine->show();
    } else if (!work && m_workLine) {
        delete m_workLine;
        m_workLine = nullptr;
        m_workLabel = nullptr;
    }
    if (m_workLabel)
        m_workLabel->setText(*work);

    // The hint.
    const std::optional<QString> notice = isUser() ? std::nullopt : m_message.notice;
    if (notice && !m_hint) {
        m_hint = new QWidget(this);
        m_hint->setObjectName(QStringLiteral("chat-notice"));
        auto* layout = new QHBoxLayout(m_hint);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        layout->addWidget(new SymbolView(QStringLiteral("lightbulb"), 10, Theme::muted(), m_hint), 0, Qt::AlignTop);
        m_hintLabel = mutedLabel(m_hint, true);
        layout->addWidget(m_hintLabel, 1);
        m_hint->show();
    } else if (!notice && m_hint) {
        delete m_hint;
        m_hint = nullptr;
        m_hintLabel = nullptr;
    }
    if (m_hintLabel) {
        m_hintLabel->setText(*notice);
        m_hint->setAccessibleName(*notice);
    }

    // The sources menu, once the answer stands in full.
    const bool showsSources = !isUser() && !m_presentation && !m_message.sourceEventIDs.isEmpty();
    if (showsSources && !m_sources) {
        static const bool accessible = [] {
            QAccessible::installFactory(sourcesAccessible);
            return true;
        }();
        Q_UNUSED(accessible);
        // Named before it joins the row, so that its accessible is the one above.
        m_sources = new QToolButton();
        m_sources->setObjectName(QLatin1String(sourcesName));
        m_sources->setParent(this);
        m_sources->setPopupMode(QToolButton::InstantPopup);
        m_sources->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        m_sources->setAutoRaise(true);
        m_sources->setFocusPolicy(Qt::StrongFocus);
        m_sources->setCursor(Qt::PointingHandCursor);
        m_sources->setFont(Theme::font(12));
        const QColor tint = Theme::withAlpha(Theme::amber(), 0.9);
        m_sources->setIcon(SymbolIcons::icon(QStringLiteral("text.quote"), tint));
        m_sources->setIconSize(QSize(12, 12));
        m_sources->setStyleSheet(
            Theme::textStyle(QStringLiteral("QToolButton"), tint, QStringLiteral("border: none; padding: 0; background: none;"))
            + QStringLiteral("QToolButton:focus { text-decoration: underline; }"
                             "QToolButton::menu-indicator { image: none; width: 0; }"));
        m_sourcesMenu = new QMenu(m_sources);
        m_sources->setMenu(m_sourcesMenu);
        m_sources->show();
    } else if (!showsSources && m_sources) {
        delete m_sources;
        m_sources = nullptr;
        m_sourcesMenu = nullptr;
    }
    if (m_sources) {
        const QString title = L10n::format("Sources (%d)", int(m_message.sourceEventIDs.size()));
        m_sources->setText(title);
        m_sources->setAccessibleName(title);
        m_sourcesMenu->clear();
        int position = 0;
        for (const QString& id : m_message.sourceEventIDs) {
            QAction* item = m_sourcesMenu->addAction(L10n::format("Source %d", ++position));
            item->setObjectName(id);
            item->setData(id);
            connect(item, &QAction::triggered, this, [this, id] {
                // An item pressed through assistive technology leaves the menu open.
                if (m_sourcesMenu)
                    m_sourcesMenu->close();
                if (onSource)
                    onSource(id);
            });
        }
        m_sources->adjustSize();
    }
}

void ChatMessageRow::copyText() const
{
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(m_message.text);
    }
}

void ChatMessageRow::showContextMenu(const QPoint& position)
{
    QMenu menu;
    QAction* copy = menu.addAction(L10n::tr("Copy"));
    connect(copy, &QAction::triggered, this, &ChatMessageRow::copyText);
    menu.exec(m_text->mapToGlobal(position));
}

QMargins ChatMessageRow::columnPadding() const
{
    return isUser() ? QMargins(8, 6, 8, 6) : QMargins();
}

int ChatMessageRow::naturalTextWidth() const
{
    QTextDocument document;
    document.setDefaultFont(m_text->font());
    document.setDocumentMargin(0);
    document.setHtml(m_text->text());
    return int(std::ceil(document.idealWidth())) + 2;
}

QRect ChatMessageRow::columnFrame(int width) const
{
    if (isUser()) {
        const int available = std::max(width - userLeading, 1);
        const QMargins padding = columnPadding();
        const int natural = naturalTextWidth() + padding.left() + padding.right();
        const int columnWidth = std::min(natural, available);
        const int inner = layoutColumn(QRect(0, 0, std::max(columnWidth - padding.left() - padding.right(), 1), 0), false);
        return QRect(width - columnWidth, m_spacing, columnWidth, inner + padding.top() + padding.bottom());
    }
    const int columnWidth = std::max(width - assistantTrailing, 1);
    return QRect(0, m_spacing, columnWidth, layoutColumn(QRect(0, 0, columnWidth, 0), false));
}

int ChatMessageRow::layoutColumn(const QRect& inner, bool apply) const
{
    int y = inner.top();
    bool first = true;
    const auto place = [&](QWidget* child, int extraTop, bool fullWidth) {
        if (!child)
            return;
        if (!first)
            y += columnSpacing;
        first = false;
        y += extraTop;
        const int width = fullWidth ? inner.width() : std::min(child->sizeHint().width(), inner.width());
        const int height = child->hasHeightForWidth() ? child->heightForWidth(width) : child->sizeHint().height();
        if (apply)
            child->setGeometry(inner.left(), y, width, height);
        y += height;
    };
    place(m_workLine, 0, true);
    place(m_text, 0, true);
    place(m_hint, 0, true);
    place(m_sources, 1, false);
    return y - inner.top();
}

int ChatMessageRow::heightForWidth(int width) const
{
    const QRect frame = columnFrame(width);
    return frame.bottom() + 1;
}

QSize ChatMessageRow::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 360;
    return QSize(width, heightForWidth(width));
}

QSize ChatMessageRow::minimumSizeHint() const
{
    return QSize(userLeading + 16, 0);
}

void ChatMessageRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutColumn(columnFrame(width()).marginsRemoved(columnPadding()), true);
}

void ChatMessageRow::paintEvent(QPaintEvent*)
{
    if (!isUser())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(columnFrame(width())), bubbleRadius, bubbleRadius);
    painter.fillPath(bubble, Theme::Surface::accent());
}

} // namespace zorvik
