#pragma once

namespace zorvik {

/// Whether the desktop blends translucent windows (a compositing manager runs).
/// Without one, overlay windows draw opaque and skip their translucency.
namespace DesktopCompositing {

bool isActive();

} // namespace DesktopCompositing
} // namespace zorvik
