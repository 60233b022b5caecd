#pragma once

namespace zorvik {

/// The process-wide switch of the model client's warning output. The client
/// writes no warnings of its own in either state (and never requests,
/// answers, URLs or keys); the switch exists so that callers can turn
/// warnings off once and for all.
struct ModelClientWarnings {
    ModelClientWarnings() = delete;
    static void setEnabled(bool enabled);
    static bool isEnabled();
};

} // namespace zorvik
