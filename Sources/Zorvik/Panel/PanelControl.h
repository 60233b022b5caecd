#pragma once

namespace zorvik {

/// The status item and the panel that shows the root controller.
class PanelControl {
public:
    virtual ~PanelControl() = default;
    /// The status item and the Escape handling; called once at start-up.
    virtual void install() = 0;
    virtual void openPanel(bool openingSettings) = 0;
    virtual void dismissPanel() = 0;
    /// The app lost the focus to another program: the panel closes.
    virtual void applicationDidResignActive() { dismissPanel(); }
};

} // namespace zorvik
