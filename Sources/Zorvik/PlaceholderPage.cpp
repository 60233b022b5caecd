#include "PlaceholderPage.h"

#include "ContentActionButton.h"
#include "ElidedLabel.h"
#include "SharedViews.h"
#include "Theme.h"

#include <QVBoxLayout>

namespace zorvik {

PlaceholderPage::PlaceholderPage(const QString& title, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("placeholder-page"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 24, 0, 24);
    m_layout->setSpacing(14);
    ElidedLabel* heading = label(title, 17, QFont::DemiBold, Theme::secondary());
    heading->setAlignment(Qt::AlignCenter);
    heading->setObjectName(QStringLiteral("placeholder-title"));
    m_layout->addStretch(1);
    m_layout->addWidget(heading);
    m_layout->addStretch(2);
}

void PlaceholderPage::setAction(const QString& title, std::function<void()> handler)
{
    m_handler = std::move(handler);
    if (m_action)
        delete m_action;
    m_action = new ContentActionButton(title, [this] {
        if (m_handler)
            m_handler();
    });
    m_action->setObjectName(QStringLiteral("placeholder-action"));
    m_layout->insertWidget(2, m_action, 0, Qt::AlignHCenter);
    m_action->show();
}

} // namespace zorvik
