#include "ChatNotice.h"

#include "SymbolView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace zorvik {

QColor ChatNotice::mutedTint() { return Theme::muted(); }

ChatNotice::ChatNotice(const QString& symbol, const QString& text, const QColor& tint, std::optional<Action> action,
                       QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);

    // The symbol sits on the first line of the text.
    auto* symbolColumn = new QVBoxLayout;
    symbolColumn->setContentsMargins(0, 2, 0, 0);
    m_symbol = new SymbolView(symbol, 10, tint, this);
    symbolColumn->addWidget(m_symbol);
    symbolColumn->addStretch(1);
    row->addLayout(symbolColumn);

    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_text->setFont(Theme::font(12));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setFocusPolicy(Qt::StrongFocus);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    row->addWidget(m_text, 1, Qt::AlignTop);
    row->addSpacing(4);
    update(symbol, text, tint, std::move(action));
}

void ChatNotice::update(const QString& symbol, const QString& text, const QColor& tint, std::optional<Action> action)
{
    m_tint = tint;
    m_symbol->setSymbolName(symbol);
    m_symbol->setColor(tint);
    m_text->setText(text);
    m_text->setAccessibleName(text);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, tint == mutedTint() ? Theme::muted() : Theme::secondary());
    m_text->setPalette(palette);

    m_perform = action ? action->perform : nullptr;
    if (action && !m_button) {
        m_button = new QPushButton(this);
        m_button->setFlat(true);
        m_button->setCursor(Qt::PointingHandCursor);
        m_button->setFont(Theme::font(12, QFont::Medium));
        m_button->setStyleSheet(
            Theme::textStyle(QStringLiteral("QPushButton"), Theme::amber(), QStringLiteral("border: none; padding: 0 2px;"))
            + QStringLiteral("QPushButton:focus { text-decoration: underline; }"));
        connect(m_button, &QPushButton::clicked, this, [this] {
            // The action may rebuild the notice; it runs on a copy.
            if (const std::function<void()> perform = m_perform)
                perform();
        });
        static_cast<QHBoxLayout*>(layout())->addWidget(m_button, 0, Qt::AlignTop);
    } else if (!action && m_button) {
        delete m_button;
        m_button = nullptr;
    }
    if (m_button) {
        m_button->setText(action->title);
        m_button->setAccessibleName(action->title);
    }
    QWidget::update();
}

void ChatNotice::paintEvent(QPaintEvent*)
{
    if (!hasBackground())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, Theme::withAlpha(m_tint, 0.07));
}

} // namespace zorvik
