#pragma once

#include "Appshots/AppshotMotion.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>

namespace zorvik {

class AppshotOverlayPanel;

/// Flies a captured picture from its window into the toast's thumbnail. Owned
/// by the toast; main thread.
class AppshotFlight final : public QObject {
    Q_OBJECT
public:
    /// How long the landed picture stays over the thumbnail before it vanishes.
    static constexpr double lingering = 0.05;

    explicit AppshotFlight(QObject* parent = nullptr);
    ~AppshotFlight() override;

    /// Flies `image` along `flight` (global, top-left origin). `onLand` runs
    /// exactly once: on landing, when cut short, or at once when nothing can fly.
    void fly(const QImage& image, const AppshotMotion::Flight& flight, std::function<void()> onLand);
    /// Ends any flight now (its onLand runs); safe when nothing flies.
    void finish();

    bool isFlying() const { return bool(m_onLand); }
    quint64 generation() const { return m_generation; }
    AppshotOverlayPanel* panel() const { return m_panel.get(); }

private:
    void land(quint64 generation);

    std::unique_ptr<AppshotOverlayPanel> m_panel;
    QTimer m_landing;
    std::function<void()> m_onLand;
    quint64 m_generation = 0;
};

} // namespace zorvik
