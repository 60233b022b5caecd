#pragma once

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/// The process-wide switch that says whether secret-store calls may show a
/// prompt (an unlock dialog of the Secret Service). It starts allowed.
/// Status 0 is success; any other value is an error code and leaves the
/// out-parameter untouched.
int32_t ZorvikKeychainGetUserInteractionAllowed(bool* allowed);
int32_t ZorvikKeychainSetUserInteractionAllowed(bool allowed);

#ifdef __cplusplus
}
#endif
