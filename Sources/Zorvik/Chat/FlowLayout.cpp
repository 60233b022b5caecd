#include "FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace zorvik {

FlowLayout::FlowLayout(int spacing, QWidget* parent)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

QSize FlowLayout::sizeThatFits(const QList<QSize>& children, std::optional<int> width, int spacing)
{
    qint64 x = 0;
    qint64 y = 0;
    qint64 lineHeight = 0;
    for (const QSize& child : children) {
        if (x > 0 && width && x + child.width() > *width) {
            y += lineHeight + spacing;
            x = 0;
            lineHeight = 0;
        }
        lineHeight = std::max<qint64>(lineHeight, child.height());
        x += child.width() + spacing;
    }
    const qint64 reportedWidth = width ? *width : x;
    return QSize(int(std::min<qint64>(reportedWidth, QWIDGETSIZE_MAX)), int(std::min<qint64>(y + lineHeight, QWIDGETSIZE_MAX)));
}

QList<QRect> FlowLayout::placements(const QList<QSize>& children, const QRect& bounds, int spacing)
{
    QList<QRect> frames;
    frames.reserve(children.size());
    int x = bounds.left();
    int y = bounds.top();
    int lineHeight = 0;
    // QRect::right() is the last pixel inside; the edge is one past it.
    const int rightEdge = bounds.left() + bounds.width();
    for (const QSize& child : children) {
        if (x > bounds.left() && x + child.width() > rightEdge) {
            x = bounds.left();
            y += lineHeight + spacing;
            lineHeight = 0;
        }
        frames.append(QRect(QPoint(x, y), child));
        lineHeight = std::max(lineHeight, child.height());
        x += child.width() + spacing;
    }
    return frames;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

QList<QSize> FlowLayout::childSizes() const
{
    QList<QSize> sizes;
    sizes.reserve(m_items.size());
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            sizes.append(QSize(0, 0));
        else
            sizes.append(item->sizeHint());
    }
    return sizes;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return sizeThatFits(childSizes(), width - margins.left() - margins.right(), m_spacing).height() + margins.top()
        + margins.bottom();
}

QSize FlowLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    return sizeThatFits(childSizes(), std::nullopt, m_spacing).grownBy(margins);
}

QSize FlowLayout::minimumSize() const
{
    // The chips wrap rather than ask for width; the height follows heightForWidth.
    const QMargins margins = contentsMargins();
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QList<QRect> frames = placements(childSizes(), contentsRect(), m_spacing);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (!m_items[i]->isEmpty())
            m_items[i]->setGeometry(frames[i]);
    }
}

} // namespace zorvik
