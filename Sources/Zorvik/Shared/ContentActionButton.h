#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace zorvik {

/// A small titled button in the inline look: a capsule on the input surface
/// with a hairline border, its title at 11 px medium weight. Pressing it calls
/// the handler given at creation; a checkable one calls it on every change of
/// its state, so a screen sets its shown state with the button's signals
/// blocked. Screens may add a symbol before or after the title and change the
/// tint of title and symbol.
class ContentActionButton : public QAbstractButton {
    Q_OBJECT
public:
    ContentActionButton(const QString& title, std::function<void()> handler, QWidget* parent = nullptr);

    enum class SymbolPlacement { leading, trailing };
    void setSymbol(const QString& name, qreal size, SymbolPlacement placement = SymbolPlacement::leading);
    QColor tint() const { return m_tint; }
    void setTint(const QColor& color);
    /// Without a surface only title and symbol are drawn.
    void setDrawsSurface(bool draws);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> m_handler;
    QString m_symbol;
    qreal m_symbolSize = 0;
    SymbolPlacement m_placement = SymbolPlacement::leading;
    QColor m_tint;
    bool m_surface = true;
};

} // namespace zorvik
