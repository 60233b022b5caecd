#pragma once

#include <QColor>
#include <QWidget>

namespace zorvik {

/// One tinted symbol of the set, drawn at `size` pixels and centred in a
/// fixed square of `size` + 3 (or the given frame). An unknown name draws
/// nothing but keeps the size. Decoration: hidden from assistive technology.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QString& name, qreal size, const QColor& color, QWidget* parent = nullptr);
    SymbolView(const QString& name, qreal size, const QColor& color, QSize frame, QWidget* parent = nullptr);

    QString symbolName() const { return m_name; }
    void setSymbolName(const QString& name);
    qreal symbolSize() const { return m_size; }
    void setSymbolSize(qreal size);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    /// True when the set knows the symbol (an image is drawn).
    bool hasImage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    qreal m_size;
    QColor m_color;
};

} // namespace zorvik
