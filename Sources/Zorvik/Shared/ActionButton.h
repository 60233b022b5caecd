#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

namespace zorvik {

/// An icon button: the symbol at 13 px tinted with its colour, 36 × 36 with a
/// rounded surface (input fill, pressed fill while held, hairline border) or
/// 28 × 28 without one. Its tooltip and accessible name are the help text;
/// a click calls the action handler. No hover state.
class ActionButton : public QAbstractButton {
    Q_OBJECT
public:
    ActionButton(const QString& symbol, const QString& help, const QColor& color, bool hasSurface, QWidget* parent = nullptr);

    std::function<void()> actionHandler;

    QString symbolName() const { return m_symbol; }
    void setSymbolName(const QString& symbol);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    /// An extra fill drawn under the symbol (none by default).
    void setFillColor(const QColor& color);
    /// Changes the tooltip and the accessible name together.
    void setHelp(const QString& help);
    bool hasSurface() const { return m_hasSurface; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QColor m_color;
    QColor m_fill = Qt::transparent;
    bool m_hasSurface;
};

} // namespace zorvik
