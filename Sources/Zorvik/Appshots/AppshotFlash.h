#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>

#include <memory>

namespace zorvik {

class AppshotOverlayPanel;

/// Flashes over the window being captured. One for the app's life; main thread.
class AppshotFlash final : public QObject {
    Q_OBJECT
public:
    /// The panel leaves the screen this long after a flash began (the fade plus a margin).
    static constexpr double lifetime = 0.35;

    explicit AppshotFlash(QObject* parent = nullptr);
    ~AppshotFlash() override;

    /// Flashes over `window` (global, top-left origin), replacing a flash still showing.
    void show(const QRect& window);
    void dismiss();

    AppshotOverlayPanel* panel() const { return m_panel.get(); }

private:
    std::unique_ptr<AppshotOverlayPanel> m_panel;
    QTimer m_hide;
};

} // namespace zorvik
