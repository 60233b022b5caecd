#pragma once

#include <QTimer>
#include <QWidget>

namespace zorvik {

/// A small spinning arc: the indeterminate progress of a chat status line.
/// It turns only while motion is allowed (Reduce Motion off, no snapshot).
class ChatSpinner final : public QWidget {
public:
    /// `side` is the width and height in points (12 and 14 are in use).
    ChatSpinner(int side, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
};

} // namespace zorvik
