#pragma once

namespace zorvik {

/// Whether this process may read other applications' accessibility trees.
class AccessibilityTrust {
public:
    /// Asks the desktop without prompting; bounded to about a second.
    static bool isProcessTrusted();
};

} // namespace zorvik
