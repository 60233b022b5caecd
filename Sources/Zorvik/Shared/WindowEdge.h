#pragma once

#include <QColor>
#include <QWidget>

namespace zorvik {

/// The round corners and hairline border of a frameless window (the panel, a
/// popover). Where a compositor blends translucent windows the window is made
/// translucent and its outline drawn antialiased; without one the window is cut
/// to a one-bit shape and gets a clean one-pixel opaque edge, so no black or
/// jagged corner shows. A child of the window kept above its content; it takes
/// no mouse input. Install before the window is first shown.
class WindowEdge : public QWidget {
    Q_OBJECT
public:
    /// `fill`: the surface painted under the window's content (none when
    /// invalid, for content that paints its own).
    static WindowEdge* install(QWidget& window, qreal radius, bool translucent, const QColor& fill = QColor());

    bool isTranslucent() const { return m_translucent; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    WindowEdge(QWidget& window, qreal radius, bool translucent, const QColor& fill);
    void follow();

    QWidget& m_window;
    qreal m_radius;
    bool m_translucent;
    QColor m_fill;
};

} // namespace zorvik
