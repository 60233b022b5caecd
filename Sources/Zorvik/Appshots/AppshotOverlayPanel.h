#pragma once

#include <QWidget>

#include <memory>

namespace zorvik {

/// A borderless window above all others that never takes focus and lets every
/// click through: the stage of the flash and the flight. Without a
/// compositing manager it cannot be translucent; its views then shape it.
class AppshotOverlayPanel final : public QWidget {
    Q_OBJECT
public:
    AppshotOverlayPanel();
    ~AppshotOverlayPanel() override;

    /// Whether translucent pixels blend with what lies below (read at construction).
    bool isTranslucent() const { return m_translucent; }
    /// Replaces the content view (the previous one is deleted); null removes it.
    void setContentView(QWidget* view);
    QWidget* contentView() const { return m_content; }
    /// Shows the panel at `frame` (global, top-left origin) above every window, without activating.
    void orderFront(const QRect& frame);
    /// Hides the panel and removes its content view.
    void orderOut();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_translucent;
    QWidget* m_content = nullptr;
};

} // namespace zorvik
