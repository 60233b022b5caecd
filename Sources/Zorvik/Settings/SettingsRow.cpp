#include "SettingsRow.h"

#include "ElidedLabel.h"
#include "SettingsIconView.h"
#include "SettingsWrappingLabel.h"
#include "SharedViews.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>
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
        m_subtitle = new SettingsWrappingLabel(*subtitle, subtitleColor);
        m_subtitle->setObjectName(QStringLiteral("settings-row-subtitle"));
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

} // namespace zorvik
