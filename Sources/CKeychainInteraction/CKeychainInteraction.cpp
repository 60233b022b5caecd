#include "CKeychainInteraction.h"

#include <atomic>

namespace {
std::atomic<bool> g_interactionAllowed { true };
constexpr int32_t kParameterError = -50;
} // namespace

extern "C" int32_t ZorvikKeychainGetUserInteractionAllowed(bool* allowed)
{
    if (!allowed)
        return kParameterError;
    const bool flag = g_interactionAllowed.load();
    *allowed = flag ? true : false;
    return 0;
}

extern "C" int32_t ZorvikKeychainSetUserInteractionAllowed(bool allowed)
{
    g_interactionAllowed.store(allowed);
    return 0;
}
