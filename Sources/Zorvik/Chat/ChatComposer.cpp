#include "ChatComposer.h"

#include "L10n.h"
#include "Motion.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <cmath>

namespace zorvik {

namespace {

constexpr int sendSize = 28;
constexpr int trailingMargin = 7;
constexpr int editorGap = 8;
constexpr int verticalMargin = 7;
constexpr double fadeDuration = 0.14;

} // namespace

// MARK: editor

ChatComposerTextView::ChatComposerTextView(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Beyond three lines the editor scrolls with the wheel and the caret; no bar takes room.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_InputMethodEnabled);
    setTabChangesFocus(true);
    setFont(Theme::font(12));
    document()->setDocumentMargin(0);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    Theme::setColor(palette, QPalette::Text, Theme::text());
    palette.setColor(QPalette::Highlight, Theme::withAlpha(Theme::amber(), 0.35));
    setPalette(palette);
    viewport()->setAutoFillBackground(false);
    setBackgroundVisible(false);
    setCursorWidth(1);
    setAccessibleName(L10n::tr("Message to AI"));
    setObjectName(QStringLiteral("chat-composer"));
    setViewportMargins(0, m_inset, 0, 0);
}

void ChatComposerTextView::setVerticalInsets(int top, int bottom)
{
    if (top == m_inset && bottom == m_bottomInset)
        return;
    m_inset = top;
    m_bottomInset = bottom;
    setViewportMargins(0, m_inset, 0, m_bottomInset);
}

void ChatComposerTextView::commitMarkedText()
{
    if (m_preedit.isEmpty())
        return;
    const QString text = m_preedit;
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QPlainTextEdit::inputMethodEvent(&commit);
    m_preedit.clear();
}

void ChatComposerTextView::keyPressEvent(QKeyEvent* event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!isReturn) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (hasMarkedText()) {
        // Return confirms the input method's candidate; it neither sends nor breaks the line.
        commitMarkedText();
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers breaking = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event->modifiers() & breaking) {
        // A line break with a modifier held; keep it a plain line feed in the draft.
        if (!isReadOnly())
            textCursor().insertText(QStringLiteral("\n"));
        event->accept();
        return;
    }
    event->accept();
    if (onReturn)
        onReturn();
}

void ChatComposerTextView::inputMethodEvent(QInputMethodEvent* event)
{
    m_preedit = event->preeditString();
    QPlainTextEdit::inputMethodEvent(event);
}

void ChatComposerTextView::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    if (onFocusChange)
        onFocusChange(true);
}

void ChatComposerTextView::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (onFocusChange)
        onFocusChange(false);
}

// MARK: icon button

ComposerIconButton::ComposerIconButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    m_swap.setStartValue(0.0);
    m_swap.setEndValue(1.0);
    m_swap.setDuration(112);
    m_swap.setEasingCurve(Motion::settle());
    connect(&m_swap, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_swapProgress = value.toReal();
        update();
    });
    m_fillAnimation.setDuration(int(fadeDuration * 1000));
    m_fillAnimation.setEasingCurve(Motion::settle());
    connect(&m_fillAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_fill = value.value<QColor>();
        update();
    });
}

void ComposerIconButton::setSymbol(const QString& name, qreal pointSize, bool animated)
{
    m_pointSize = pointSize;
    if (name == m_symbol)
        return;
    m_previousSymbol = m_symbol;
    m_symbol = name;
    m_swap.stop();
    if (animated && !m_previousSymbol.isEmpty() && Motion::shouldAnimate(this)) {
        m_swapProgress = 0;
        m_swap.start();
    } else {
        m_swapProgress = 1;
    }
    update();
}

void ComposerIconButton::setTint(const QColor& tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void ComposerIconButton::setFill(const QColor& fill, bool animated)
{
    m_fillAnimation.stop();
    if (animated && Motion::shouldAnimate(this) && m_fill != fill) {
        m_fillAnimation.setStartValue(m_fill);
        m_fillAnimation.setEndValue(fill);
        m_fillAnimation.start();
        return;
    }
    m_fill = fill;
    update();
}

void ComposerIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (m_fill.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(bounds, 8, 8);
    }
    const QColor tint = isEnabled() ? m_tint : Theme::muted();
    const qreal side = std::round(m_pointSize * 1.1);
    const QRectF glyph((bounds.width() - side) / 2, (bounds.height() - side) / 2, side, side);
    if (m_swapProgress < 1 && !m_previousSymbol.isEmpty()) {
        painter.setOpacity(1 - m_swapProgress);
        SymbolIcons::paint(painter, glyph, m_previousSymbol, tint);
        painter.setOpacity(m_swapProgress);
    }
    SymbolIcons::paint(painter, glyph, m_symbol, tint);
    if (hasFocus()) {
        painter.setOpacity(1);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Theme::Border::keyboardFocus(), 2));
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), 8, 8);
    }
}

// MARK: composer

ChatComposer::ChatComposer(QWidget* parent)
    : QWidget(parent)
    , m_editor(new ChatComposerTextView(this))
    , m_placeholder(new QLabel(L10n::tr("Ask about your day…"), this))
    , m_send(new ComposerIconButton(this))
    , m_widgets(new ComposerIconButton(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_placeholder->setFont(Theme::font(12));
    QPalette placeholderPalette = m_placeholder->palette();
    placeholderPalette.setColor(QPalette::WindowText, Theme::muted());
    m_placeholder->setPalette(placeholderPalette);
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholder->setAccessibleName(QString());
    m_placeholder->setTextInteractionFlags(Qt::NoTextInteraction);

    m_send->setObjectName(QStringLiteral("chat-send-stop"));
    m_widgets->setObjectName(QStringLiteral("chat-toggle-widgets"));
    m_widgets->hide();

    m_editor->onReturn = [this] {
        if (!m_isRunning)
            submitDraft();
    };
    m_editor->onFocusChange = [this](bool focused) {
        m_hasFocus = focused;
        m_requestedFocus = focused;
        if (!focused && onTextChange)
            onTextChange(m_editor->toPlainText());
        if (onFocusChange)
            onFocusChange(focused);
        QWidget::update();
    };
    connect(m_editor, &QPlainTextEdit::textChanged, this, &ChatComposer::textChanged);
    connect(m_send, &QAbstractButton::clicked, this, [this] {
        if (m_isRunning) {
            if (onStop)
                onStop();
        } else {
            submitDraft();
        }
    });
    connect(m_widgets, &QAbstractButton::clicked, this, [this] {
        if (onToggleWidgets)
            onToggleWidgets();
    });
    m_leadingAnimation.setDuration(280);
    m_leadingAnimation.setEasingCurve(Motion::settle());
    connect(&m_leadingAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_editorLeading = value.toInt();
        layoutChildren();
    });
    updateAffordances();
}

ChatComposer::~ChatComposer()
{
    // The editor outlives this object's members while Qt deletes the children.
    m_editor->onFocusChange = nullptr;
    m_editor->onReturn = nullptr;
    disconnect(m_editor, nullptr, this, nullptr);
}

void ChatComposer::textChanged()
{
    if (m_isSynchronizing)
        return;
    if (onTextChange)
        onTextChange(m_editor->toPlainText());
    updateAffordances();
    updateGeometry();
    layoutChildren();
}

void ChatComposer::setEditorLeading(int leading)
{
    m_leadingAnimation.stop();
    if (m_editorLeading == leading)
        return;
    if (Motion::shouldAnimate(this) && window()->isVisible()) {
        m_leadingAnimation.setStartValue(m_editorLeading);
        m_leadingAnimation.setEndValue(leading);
        m_leadingAnimation.start();
    } else {
        m_editorLeading = leading;
        layoutChildren();
    }
}

void ChatComposer::update(const State& state)
{
    m_isRunning = state.isRunning;
    m_isEnabled = state.isEnabled;
    m_showsOverview = state.showsOverview;

    if (m_widgets->isHidden() == state.showsWidgetToggle) {
        if (state.showsWidgetToggle)
            Motion::setVisibleWithFade(m_widgets, true, fadeDuration);
        else
            m_widgets->hide();
        setEditorLeading(state.showsWidgetToggle ? 42 : 10);
        updateGeometry();
    }
    m_editor->setReadOnly(!state.isEnabled);

    if (m_editor->toPlainText() != state.text && !m_editor->hasMarkedText()) {
        m_isSynchronizing = true;
        const int caret = m_editor->textCursor().position();
        // setPlainText also empties the editor's undo history.
        m_editor->setPlainText(state.text);
        QTextCursor cursor = m_editor->textCursor();
        cursor.setPosition(std::min(caret, int(state.text.size())));
        m_editor->setTextCursor(cursor);
        m_isSynchronizing = false;
        updateGeometry();
        layoutChildren();
    }
    updateAffordances();

    const bool wanted = state.isFocused && state.isEnabled;
    if (!m_requestedFocus || *m_requestedFocus != wanted || (wanted && m_appliedFocusRevision != state.focusRevision)) {
        m_appliedFocusRevision = state.focusRevision;
        m_requestedFocus = wanted;
        scheduleFocusUpdate();
    }
    if (wanted)
        m_editor->ensureCursorVisible();
}

bool ChatComposer::canSend() const
{
    return m_isEnabled && !m_editor->toPlainText().trimmed().isEmpty();
}

void ChatComposer::updateAffordances()
{
    m_placeholder->setVisible(m_editor->toPlainText().isEmpty() && !m_editor->hasMarkedText());

    const QString widgetsSymbol = m_showsOverview ? QStringLiteral("bubble.left.and.bubble.right")
                                                  : QStringLiteral("square.grid.2x2");
    if (m_lastWidgetsSymbol != widgetsSymbol) {
        const bool animated = m_lastWidgetsSymbol.has_value();
        m_widgets->setSymbol(widgetsSymbol, 13, animated);
        m_widgets->setTint(m_showsOverview ? Theme::amber() : Theme::secondary());
        m_widgets->setFill(m_showsOverview ? Theme::Surface::accent() : QColor(Qt::transparent), animated);
        m_lastWidgetsSymbol = widgetsSymbol;
    }
    const QString widgetsLabel = m_showsOverview ? L10n::tr("Back to conversation") : L10n::tr("Your widgets");
    m_widgets->setToolTip(widgetsLabel);
    m_widgets->setAccessibleName(widgetsLabel);

    const bool sendable = canSend();
    m_send->setEnabled(sendable || m_isRunning);
    m_send->setTint(m_isRunning || sendable ? Theme::amber() : Theme::muted());
    if (m_lastSendSymbol != m_isRunning) {
        const bool animated = m_lastSendSymbol.has_value();
        m_send->setSymbol(m_isRunning ? QStringLiteral("stop.circle.fill") : QStringLiteral("arrow.up.circle.fill"), 23,
                          animated);
        m_lastSendSymbol = m_isRunning;
    }
    const QString sendLabel = m_isRunning ? L10n::tr("Stop response") : L10n::tr("Send message");
    m_send->setToolTip(sendLabel);
    m_send->setAccessibleName(sendLabel);
}

void ChatComposer::submitDraft()
{
    if (!m_isEnabled || m_isRunning)
        return;
    m_editor->commitMarkedText();
    const QString text = m_editor->toPlainText();
    if (onTextChange)
        onTextChange(text);
    if (!text.trimmed().isEmpty() && onSubmit)
        onSubmit();
}

void ChatComposer::scheduleFocusUpdate()
{
    const int revision = ++m_focusRequestRevision;
    QPointer<ChatComposer> self(this);
    QTimer::singleShot(0, this, [self, revision] {
        if (!self || revision != self->m_focusRequestRevision || !self->window()->isVisible() || !self->m_requestedFocus)
            return;
        if (*self->m_requestedFocus) {
            if (!self->m_editor->hasFocus())
                self->m_editor->setFocus(Qt::OtherFocusReason);
        } else if (self->m_editor->hasFocus()) {
            self->m_editor->clearFocus();
        }
    });
}

void ChatComposer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleFocusUpdate();
}

std::pair<qreal, qreal> ChatComposer::contentHeight(int width) const
{
    // Measured the way the editor lays its lines out (leading included, each
    // line a whole number of pixels), so three lines fill the field exactly.
    const QFont font = m_editor->font();
    QTextOption option = m_editor->document()->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const auto measure = [&](const QString& text, qreal* firstLine) {
        QTextLayout layout(text, font);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine textLine = layout.createLine(); textLine.isValid(); textLine = layout.createLine()) {
            textLine.setLeadingIncluded(true);
            textLine.setLineWidth(std::max(1, width));
            if (firstLine && height == 0)
                *firstLine = textLine.height();
            height += textLine.height();
        }
        layout.endLayout();
        return height;
    };
    qreal line = 0;
    measure(QStringLiteral("X"), &line);
    line = std::max(line, qreal(1));
    qreal content = 0;
    for (QTextBlock block = m_editor->document()->begin(); block.isValid(); block = block.next())
        content += std::max(measure(block.text(), nullptr), line);
    return { std::max(content, line), line };
}

int ChatComposer::composerHeight(int width) const
{
    const int editorWidth = std::max(width - m_editorLeading - editorGap - sendSize - trailingMargin, 1);
    const auto [content, line] = contentHeight(editorWidth);
    return int(std::ceil(std::max(std::min(content, visibleLines * line) + 20, qreal(40))));
}

QSize ChatComposer::sizeHint() const
{
    const int width = std::max(this->width(), 80);
    return QSize(width, composerHeight(width));
}

void ChatComposer::layoutChildren()
{
    const int w = width();
    const int h = height();
    const int editorWidth = std::max(w - m_editorLeading - editorGap - sendSize - trailingMargin, 1);
    const int viewport = std::max(h - 2 * verticalMargin, 1);
    const auto [content, line] = contentHeight(editorWidth);
    const int top = int(std::max((viewport - content) * 0.5, qreal(3)));
    // Past three lines the rest scrolls: the text area holds exactly three
    // lines, so no part of a fourth peeks in under them.
    const int textArea = int(std::ceil(visibleLines * line));
    const int bottom = content > visibleLines * line ? std::max(viewport - top - textArea, 0) : 0;
    m_editor->setVerticalInsets(top, bottom);
    m_editor->setGeometry(m_editorLeading, verticalMargin, editorWidth, viewport);
    m_send->setGeometry(w - trailingMargin - sendSize, h - 6 - sendSize, sendSize, sendSize);
    m_widgets->setGeometry(6, h - 6 - sendSize, 28, sendSize);
    const QSize placeholderSize = m_placeholder->sizeHint();
    m_placeholder->setGeometry(m_editorLeading, (h - placeholderSize.height()) / 2,
                               std::min(placeholderSize.width(), editorWidth), placeholderSize.height());
}

void ChatComposer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void ChatComposer::mousePressEvent(QMouseEvent* event)
{
    // A click on the empty field or the placeholder lands in the editor.
    m_editor->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void ChatComposer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal border = m_hasFocus ? 1.5 : 0.5;
    const QRectF bounds = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setBrush(Theme::Surface::input());
    painter.setPen(QPen(m_hasFocus ? Theme::Border::focus() : Theme::border(), border));
    painter.drawRoundedRect(bounds, 10, 10);
}

} // namespace zorvik
