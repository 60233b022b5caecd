#pragma once

#include "Capture/AppshotShortcut.h"

#include <QWidget>

namespace zorvik {

/// The picture of a permission step: a small replica of a privacy list with
/// the app's own row and a switch, and under it two notes (accessibility) or
/// the appshot shortcut's keycaps (window images). An amber ring marks the
/// switch while the permission is missing.
class OnboardingPermissionCard final : public QWidget {
    Q_OBJECT
public:
    enum class Permission { accessibility, screenRecording };

    OnboardingPermissionCard(Permission permission, const AppshotShortcut& shortcut, QWidget* parent = nullptr);

    void setGranted(bool granted, bool waiting);
    bool isGranted() const { return m_granted; }
    bool isWaiting() const { return m_waiting; }
    /// The switch's drawn state.
    bool isSwitchOn() const { return m_granted; }
    /// The texts of the strip under the list: notes or keycaps.
    QStringList stripTexts() const;
    void playEntrance() {}

    QSize sizeHint() const override { return QSize(456, 206); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Permission m_permission;
    QStringList m_keycaps;
    bool m_granted = false;
    bool m_waiting = false;
};

} // namespace zorvik
