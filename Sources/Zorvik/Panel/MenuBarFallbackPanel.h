#pragma once

#include <QWidget>

namespace zorvik {

/// The panel's window: one frameless tool window that never shows in the task
/// bar, stays above other windows and takes the keyboard focus; its corners
/// are round with a hairline edge (WindowEdge). Placed under the tray icon or in the corner of a screen by
/// its owner.
class MenuBarFallbackPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int cornerRadius = 22;

    /// Takes `content`, which fills the window.
    explicit MenuBarFallbackPanel(QWidget* content);

    QWidget* content() const { return m_content; }

Q_SIGNALS:
    void shown();
    void hidden();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* m_content;
};

} // namespace zorvik
