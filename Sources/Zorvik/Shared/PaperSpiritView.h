#pragma once

#include "RecordingIndicator.h"

#include <QColor>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QWidget>

class QTimer;
class QWindow;

namespace zorvik {

/// The paper mascot at any size: the whole 1024-unit design space scaled to
/// the shorter side and centred. When animated it floats, rocks and blinks in
/// a 5.6 s loop, but only while it can be seen (application active, widget
/// shown in an exposed window) and motion is allowed; otherwise it rests.
/// Leaving and re-entering the loop restarts it; staying in it keeps the phase.
class PaperSpiritView : public QWidget {
    Q_OBJECT
public:
    /// The pose at one point of the loop (phase 0…1).
    struct Pose {
        qreal floatY = 0;          ///< design units, negative is up
        qreal rotationDegrees = 0; ///< about the design space's centre
        qreal eyeScaleY = 1;       ///< both eyes, about each eye's centre
    };
    static constexpr int loopMilliseconds = 5600;
    /// The loop repaints at 30 frames a second: its motion is slow (a few
    /// pixels over 2.8 s even at 200 px), and the rate keeps its cost low.
    static constexpr int frameMilliseconds = 33;
    static Pose pose(qreal phase);

    explicit PaperSpiritView(bool animated = false, QWidget* parent = nullptr);
    ~PaperSpiritView() override;

    bool isAnimated() const { return m_animated; }
    void setAnimated(bool animated);

    /// Starts or stops the loop to match the current conditions.
    void updateMotion();
    bool isLooping() const;
    /// Milliseconds into the current loop (0 while resting).
    int loopTime() const;

    /// The scale from design units to pixels and the design space's origin in
    /// the widget, as the current size gives them.
    qreal designScale() const;
    QPointF designOrigin() const;

    QSize sizeHint() const override { return { 28, 28 }; }

    /// The status item image for `indicator`: the design window (140, 160) to
    /// (884, 860) fills `size` (20 × 19 for the menu bar's proportions), the ink
    /// border and, by indicator, open eyes (recording), closed eyes (paused) or
    /// none (unavailable), in `color` on transparent.
    static QImage menuBarImage(RecordingIndicator indicator, QSize size, const QColor& color, qreal devicePixelRatio = 1.0);
    /// The tray icon for `indicator`: the menu bar drawing centred in squares
    /// of 16, 22, 24, 32 and 48 pixels on transparent, in light ink for a dark
    /// tray and in dark ink for a light one (`lightTray`).
    static QIcon trayIcon(RecordingIndicator indicator, bool lightTray = false);
    /// One square tray image of `side` pixels in `ink` (Theme::text() when
    /// invalid). The eyes keep a least size in pixels, so that open eyes, closed
    /// eyes and none stay apart at the sizes trays use.
    static QImage trayImage(RecordingIndicator indicator, int side, qreal devicePixelRatio = 1.0,
                            const QColor& ink = QColor());
    /// The tray icon's ink on a tray of that lightness.
    static QColor trayInk(bool lightTray);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow();

    bool m_animated = false;
    QTimer* m_frames = nullptr;
    QElapsedTimer m_loopClock;
    QPointer<QWindow> m_watchedWindow;
    QPointer<QWidget> m_watchedTopLevel;
};

} // namespace zorvik
