#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>

#include <optional>

namespace zorvik {

/// Lays its children out left to right at their ideal sizes, wrapping to a
/// new line when the next child would pass the right edge. A child wider than
/// the line is never squeezed: it sits alone on its line and may overflow.
class FlowLayout final : public QLayout {
    Q_OBJECT
public:
    explicit FlowLayout(int spacing, QWidget* parent = nullptr);
    ~FlowLayout() override;

    /// The size the children take within `width` (none: unbounded). A finite
    /// width is reported as it is; an unbounded one as the final x, which holds
    /// one trailing spacing.
    static QSize sizeThatFits(const QList<QSize>& children, std::optional<int> width, int spacing);
    /// Where each child goes in `bounds`, each at its ideal size.
    static QList<QRect> placements(const QList<QSize>& children, const QRect& bounds, int spacing);

    int flowSpacing() const { return m_spacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QSize> childSizes() const;

    QList<QLayoutItem*> m_items;
    int m_spacing;
};

} // namespace zorvik
