#pragma once

#include <QWidget>

namespace zorvik {

/// The capture step's picture: a small desktop with its top bar, a window of
/// the front program, and the app's panel open under its icon with three of
/// the day's recaps. Fixed sample content; it never reads the history.
class OnboardingMenuBarScene final : public QWidget {
    Q_OBJECT
public:
    explicit OnboardingMenuBarScene(QWidget* parent = nullptr);

    /// The recap titles shown in the panel, newest first.
    static QStringList recapTitles();
    void playEntrance() {}
    QSize sizeHint() const override { return QSize(456, 236); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zorvik
