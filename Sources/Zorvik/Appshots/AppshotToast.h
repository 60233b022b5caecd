#pragma once

#include "ActivityEvent.h"
#include "Appshots/AppshotFlight.h"
#include "Recording/AppshotOutcome.h"
#include "Appshots/AppshotToastView.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;
class QWidget;

namespace zorvik {



/// The small card under the status item that says what became of an appshot;
/// one for the app's life, main thread.
class AppshotToast final : public QObject {
    Q_OBJECT
public:
    static constexpr QSize size { 304, 64 };
    static constexpr double fadeDuration = 0.14;
    static constexpr double savedLifetime = 2.6;
    static constexpr double refusedLifetime = 4;

    explicit AppshotToast(QObject* parent = nullptr);
    ~AppshotToast() override;

    std::function<void(const ActivityEvent&)> onOpen;
    /// Never set on a desktop without a screen-capture permission.
    std::function<void()> onOpenScreenRecording;
    std::function<void()> onOpenAccessibility;

    /// Shows a new card for `outcome` below `anchor` (global, top-left origin;
    /// absent: at the right edge under the top of the screen), replacing the current one.
    void show(const AppshotOutcome& outcome, const std::optional<QRect>& anchor = std::nullopt);
    /// Fades the card out now.
    void hide();

    /// One screen: its whole area and the part free of panels and docks.
    struct ScreenArea {
        QRect geometry;
        QRect available;
    };
    /// The card's frame for `anchor` over `screens` (primary first) with the pointer at `mouse`.
    static QRect frame(const std::optional<QRect>& anchor, const QList<ScreenArea>& screens, const QPoint& mouse);
    /// The detail that explains a missing half of an appshot, if one is missing.
    static std::optional<QString> gapText(const std::optional<Appshot>& appshot);
    /// How long a picture flies over `distance` pixels, in seconds.
    static double flightDuration(double distance);

    QWidget* panel() const { return m_panel.get(); }
    AppshotToastView* card() const { return m_card; }
    AppshotFlight& flight() { return m_flight; }
    bool hasAction() const { return bool(m_action); }

private:
    void fadeTo(double opacity, std::function<void()> completion);

    std::unique_ptr<QWidget> m_panel;
    QPointer<AppshotToastView> m_card;
    QTimer m_hide;
    QTimer m_reveal;
    std::function<void()> m_action;
    AppshotFlight m_flight;
    quint64 m_shown = 0;
    bool m_translucent = true;
    QPointer<QVariantAnimation> m_fade;
};

} // namespace zorvik
