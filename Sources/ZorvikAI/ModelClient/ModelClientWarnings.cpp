#include "ModelClientWarnings.h"

#include <atomic>

namespace zorvik {

static std::atomic<bool> g_enabled { true };

void ModelClientWarnings::setEnabled(bool enabled) { g_enabled.store(enabled); }
bool ModelClientWarnings::isEnabled() { return g_enabled.load(); }

} // namespace zorvik
