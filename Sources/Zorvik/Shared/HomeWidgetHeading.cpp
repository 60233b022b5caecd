#include "HomeWidgetHeading.h"

#include "ElidedLabel.h"
#include "SymbolView.h"
#include "Theme.h"

#include <QHBoxLayout>

namespace zorvik {

HomeWidgetHeading::HomeWidgetHeading(const QString& title, const QString& symbol, const QColor& color,
                                     const QString& trailing, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_symbol = new SymbolView(symbol, 11, color, QSize(14, 14), this);
    row->addWidget(m_symbol, 0, Qt::AlignVCenter);
    row->addSpacing(spacing);

    // The title inherits the text colour of the card it sits in.
    m_title = new ElidedLabel(title, 12, QFont::DemiBold, QColor(), this);
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_title->setMinimumWidth(0);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    row->addSpacing(spacing);
    row->addSpacing(minimumGap);

    if (!trailing.isEmpty()) {
        row->addSpacing(spacing);
        m_trailing = new ElidedLabel(trailing, 12, QFont::Normal, Theme::muted(), this);
        m_trailing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(m_trailing, 0, Qt::AlignVCenter);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace zorvik
