#pragma once

class QWidget;

namespace zorvik {

/// Brings a window of ours to the front with the keyboard focus, also when it
/// opens on a request that carries no user input event (a tray activation
/// over D-Bus, a second launch), which window managers' focus-stealing
/// prevention would otherwise refuse.
namespace WindowActivation {
void activate(QWidget* window);
}

} // namespace zorvik
