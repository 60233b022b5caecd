#pragma once

#include <QImage>

#include <optional>

namespace zorvik {

/// Pictures of the screen through the desktop portal
/// (org.freedesktop.portal.Screenshot), the one way a Wayland client gets
/// them. Only non-interactive requests are made: where the desktop would ask
/// the user first, the request is closed unanswered and counts as refused.
namespace PortalScreenshot {

enum class Outcome { taken, refused, unavailable };

struct Result {
    Outcome outcome = Outcome::unavailable;
    std::optional<QImage> image;
};

/// Whether the session bus has a portal offering screenshots; bounded by `timeoutMs`.
bool isOffered(int timeoutMs = 500);

/// Takes a picture of the whole screen, waiting at most `timeoutMs` for the
/// portal's answer. Blocks; call off the main thread.
Result take(int timeoutMs = 3000);

} // namespace PortalScreenshot
} // namespace zorvik
