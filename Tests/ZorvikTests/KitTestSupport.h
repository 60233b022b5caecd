#pragma once

#include "Motion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace zorvik::test {

/// Pins motion for a test: on unless the test asks otherwise, never in
/// snapshot mode; restores the environment's value afterwards.
class MotionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Motion::setSnapshotMode(false);
        Motion::setReduceMotionOverride(false);
    }
    void TearDown() override
    {
        Motion::setReduceMotionOverride(std::nullopt);
        Motion::setSnapshotMode(false);
    }
};

/// Shows `window` as a real top-level on the offscreen platform, active, and
/// lets it settle.
inline void showActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
}

/// Runs the event loop until `done` holds or `milliseconds` pass; true when it held.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

/// Runs the event loop for `milliseconds`.
inline void spin(int milliseconds)
{
    waitUntil([] { return false; }, milliseconds);
}

} // namespace zorvik::test
