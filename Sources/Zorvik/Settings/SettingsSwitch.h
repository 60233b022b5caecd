#pragma once

#include <QAbstractButton>

#include <functional>

namespace zorvik {

/// The small on/off switch of a settings row. Every change of its state (a
/// click, a key, assistive technology's toggle) reports the new state; a
/// disabled switch reports nothing, even when `invoke` is called.
class SettingsSwitch : public QAbstractButton {
    Q_OBJECT
public:
    SettingsSwitch(bool on, bool enabled, std::function<void(bool)> handler, QWidget* parent = nullptr);

    /// Reports the current state to the handler, only while enabled.
    void invoke();

    QSize sizeHint() const override { return { 32, 18 }; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(bool)> m_handler;
};

} // namespace zorvik
