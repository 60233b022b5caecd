#pragma once

#include "Appshots/AppshotMotion.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace zorvik {

/// The captured picture on its way into the toast: it shrinks, rounds its
/// corners and casts a soft shadow that fades in and out.
class AppshotFlightView final : public QWidget {
    Q_OBJECT
public:
    /// `flight` is in the view's coordinates. Without `translucent` the shadow
    /// is skipped and the picture's outline shapes the window (see onShape).
    AppshotFlightView(const QRect& frame, QImage image, const AppshotMotion::Flight& flight, bool translucent = true,
                      QWidget* parent = nullptr);

    /// Applies the pose of `time` seconds at once.
    void pose(double time);
    /// Runs the whole flight.
    void play();

    const AppshotMotion::Flight& flight() const { return m_flight; }
    const AppshotMotion::Flight::Pose& currentPose() const { return m_pose; }
    /// Called with the picture's outline after every pose when not translucent.
    std::function<void(const QRegion&)> onShape;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    AppshotMotion::Flight m_flight;
    AppshotMotion::Flight::Pose m_pose;
    bool m_translucent;
    QPointer<QVariantAnimation> m_animation;
};

} // namespace zorvik
