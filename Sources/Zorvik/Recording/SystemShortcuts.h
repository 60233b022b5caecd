#pragma once

#include "Keys/CarbonHotKey.h"

#include <QSet>

namespace zorvik {

class GlobalShortcuts;

/// The system's own enabled shortcuts, which the settings page refuses.
namespace SystemShortcuts {
/// Never fails: unreadable data means no system shortcuts are known.
QSet<CarbonHotKey> enabled(const GlobalShortcuts& platform);
QSet<CarbonHotKey> enabled();
} // namespace SystemShortcuts

} // namespace zorvik
