#pragma once

#include "Recording/AppshotShortcut.h"
#include "StillLayer.h"


#include <QRectF>
#include <QString>
#include <QWidget>

namespace zorvik {

/// The picture of a permission step: a small replica of a privacy list with
/// the app's own row and a switch, and under it two notes (accessibility) or
/// the appshot shortcut's keycaps (window images). An amber ring marks the
/// switch while the permission is missing.
class OnboardingDemoAnimation;

class OnboardingPermissionCard final : public QWidget {
    Q_OBJECT
public:
    enum class Permission { accessibility, screenRecording };
    /// The animated parts.
    enum Part : int { pointer = 0, knob, track, ring };
    /// How far the knob travels between off and on.
    static constexpr qreal knobTravel = 34 - 18 + 8 - (2 + 8);

    OnboardingPermissionCard(Permission permission, const AppshotShortcut& shortcut, QWidget* parent = nullptr);

    void setGranted(bool granted, bool waiting);
    bool isGranted() const { return m_granted; }
    bool isWaiting() const { return m_waiting; }
    /// The switch's drawn state.
    bool isSwitchOn() const { return m_granted; }
    /// The texts of the strip under the list: notes or keycaps.
    QStringList stripTexts() const;
    /// The pointer clicks the switch on and off again, then the ring fades
    /// in; nothing when granted or under Reduce Motion.
    void playEntrance();
    OnboardingDemoAnimation& animation() const { return *m_animation; }
    /// The switch and the pointer's resting place, as painted.
    QRectF switchRect() const;
    QRectF pointerRect() const;

    QSize sizeHint() const override { return QSize(456, 206); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintStill(QPainter& painter);
    void paintSwitch(QPainter& painter, const QRectF& toggle);
    void paintRing(QPainter& painter, const QRectF& toggle);

    Permission m_permission;
    QStringList m_keycaps;
    bool m_granted = false;
    bool m_waiting = false;
    OnboardingDemoAnimation* m_animation = nullptr;
    // The waiting ring pulses for as long as the user takes to grant the
    // permission: its frames copy these instead of filling shapes again.
    StillLayer m_still;
    StillLayer m_switch;
    StillLayer m_ring;
};

} // namespace zorvik
