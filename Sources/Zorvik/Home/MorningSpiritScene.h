#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWindow>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace zorvik {

/// The small animated mascot of the morning card. It ticks at most 30 times
/// a second, and only while its window can be seen and motion is allowed;
/// every return to visibility starts again from the rest pose. Hidden from
/// accessibility; clicks pass through it.
class MorningSpiritScene : public QWidget {
    Q_OBJECT
public:
    explicit MorningSpiritScene(QWidget* parent = nullptr);

    /// Seconds on a monotonic clock (tests may set their own).
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }

    /// Whether the window was last reported visible.
    bool isSceneVisible() const { return m_visible; }
    bool isTicking() const { return m_timer.isActive(); }
    int tickCount() const { return m_ticks; }
    /// The time the frame is drawn at: 0 unless visible with motion allowed.
    double elapsed() const;

    /// What the visibility watcher reports; true after false restarts the clock.
    void reportVisibility(bool visible);

    QSize sizeHint() const override { return {100, 72}; }
    static constexpr int frameInterval = 34; ///< ms: at most 30 frames a second

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleVisibilityCheck();
    void updateTicking();

    std::function<double()> m_clock;
    QElapsedTimer m_monotonic;
    QTimer m_timer;
    bool m_visible = false;
    bool m_checkPending = false;
    double m_startedAt = 0;
    int m_ticks = 0;
    QObject* m_watchedWindow = nullptr;
    QPointer<QWindow> m_watchedHandle;
};

} // namespace zorvik
