#pragma once

#include "RecordingIndicator.h"

#include <QColor>
#include <QElapsedTimer>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QTimer;
class QWindow;

namespace zorvik {

/// The paper mascot at any size: the whole 1024-unit design space scaled to
/// the shorter side and centred. When animated it floats, rocks and blinks in
/// a 5.6 s loop, but only while it can be seen (application active, widget
/// shown in an exposed window) and motion is allowed; otherwise it rests.
/// Leaving and re-entering the loop restarts it; staying in it keeps the phase.
///
/// A frame repaints only the sheet's own box and only when the picture has
/// moved by a visible step (an eighth of a pixel). The sheet (paper, fold and
/// border) is drawn once per step of the float and kept; the small eyes are
/// drawn on it each time. Large antialiased fills would otherwise be split by
/// Qt's raster engine across its worker threads on every frame.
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
    /// Replaces the loop's clock, milliseconds since the loop began (tests).
    void setLoopClock(std::function<qint64()> milliseconds);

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
    /// invalid). The eyes are two marks on whole pixels, apart from each other
    /// and from the outline, with a least size, so that open eyes, closed eyes
    /// and none stay apart at the sizes trays use.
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
    /// One frame as painted: the float's step and the eyes' step.
    struct FrameKey {
        int swing = 0;
        int eyes = 0;
        bool operator==(const FrameKey&) const = default;
    };
    /// The sheet at one step of the float, and where it goes in the widget.
    struct Sheet {
        QImage image;
        QRect rect;
    };
    void watchWindow();
    void nextFrame();
    Pose currentPose() const;
    /// Steps of the float and of the eyes at the current size: an eighth of a
    /// pixel of their largest movement each.
    int swingSteps() const;
    int eyeSteps() const;
    FrameKey frameKey(const Pose& pose) const;
    const Sheet& sheet(int swingStep);

    bool m_animated = false;
    QTimer* m_frames = nullptr;
    QElapsedTimer m_loopClock;
    std::function<qint64()> m_clock;
    std::optional<FrameKey> m_shown;
    QRect m_shownRect;
    std::map<int, Sheet> m_sheets;
    QSize m_sheetsSize;
    qreal m_sheetsRatio = 0;
    bool m_sheetsDark = false;
    QPointer<QWindow> m_watchedWindow;
    QPointer<QWidget> m_watchedTopLevel;
};

} // namespace zorvik
