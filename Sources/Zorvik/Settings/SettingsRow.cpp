#include "SettingsRow.h"

#include "ElidedLabel.h"
#include "SettingsIconView.h"
#include "SharedViews.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

namespace zorvik {

SettingsRow::SettingsRow(const QString& title, const QString& icon, const QColor& tint,
                         const std::optional<QString>& subtitle, QWidget* accessory, const QColor& subtitleColor,
                         QWidget* parent)
    : QWidget(parent), m_accessory(accessory)
{
    setMinimumHeight(minimumRowHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);

    layout->addWidget(new SettingsIconView(icon, tint), 0, Qt::AlignVCenter);
    layout->addSpacing(8);

    auto* column = new QWidget;
    auto* text = new QVBoxLayout(column);
    text->setContentsMargins(0, 6, 0, 6);
    text->setSpacing(2);
    text->addStretch(1);
    m_title = label(title, 12, QFont::Medium, Theme::text());
    m_title->setObjectName(QStringLiteral("settings-row-title"));
    text->addWidget(m_title);
    if (subtitle) {
        m_subtitle = new QLabel(*subtitle);
        m_subtitle->setObjectName(QStringLiteral("settings-row-subtitle"));
        m_subtitle->setFont(Theme::font(12));
        m_subtitle->setWordWrap(true);
        m_subtitle->setTextInteractionFlags(Qt::NoTextInteraction);
        m_subtitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_subtitle->setMinimumWidth(1);
        QPalette palette = m_subtitle->palette();
        palette.setColor(QPalette::WindowText, subtitleColor);
        m_subtitle->setPalette(palette);
        // Its height follows the width it gets (see resizeEvent): one line until laid out.
        m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        m_subtitle->setFixedHeight(m_subtitle->fontMetrics().lineSpacing() + 1);
        m_subtitle->installEventFilter(this);
        text->addWidget(m_subtitle);
    }
    text->addStretch(1);
    column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(column, 1);
    layout->addSpacing(10);

    if (accessory) {
        accessory->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* holder = new QVBoxLayout;
        holder->setContentsMargins(0, 5, 0, 5);
        holder->addWidget(accessory, 0, Qt::AlignVCenter);
        layout->addLayout(holder);
    }
}

bool SettingsRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_subtitle && event->type() == QEvent::Resize)
        fitSubtitle();
    return QWidget::eventFilter(watched, event);
}

void SettingsRow::fitSubtitle()
{
    if (!m_subtitle || m_subtitle->width() <= 1)
        return;
    const int height = m_subtitle->heightForWidth(m_subtitle->width());
    if (height <= 0 || height == m_subtitle->height())
        return;
    m_subtitle->setFixedHeight(height);
    // Lay the page out again now, so that the row is as tall as its text at once.
    for (QWidget* widget = m_subtitle->parentWidget(); widget; widget = widget->parentWidget()) {
        if (widget->layout())
            widget->layout()->activate();
    }
}

} // namespace zorvik
