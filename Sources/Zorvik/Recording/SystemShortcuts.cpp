#include "SystemShortcuts.h"

#include "Platform/GlobalShortcuts.h"

namespace zorvik::SystemShortcuts {

QSet<CarbonHotKey> enabled(const GlobalShortcuts& platform) { return platform.systemShortcuts(); }

QSet<CarbonHotKey> enabled() { return enabled(GlobalShortcuts::shared()); }

} // namespace zorvik::SystemShortcuts
