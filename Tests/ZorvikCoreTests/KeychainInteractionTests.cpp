#include "CKeychainInteraction.h"

#include <gtest/gtest.h>

namespace {

TEST(KeychainInteraction, SwitchIsProcessWide)
{
    bool allowed = false;
    ASSERT_EQ(ZorvikKeychainGetUserInteractionAllowed(&allowed), 0);
    EXPECT_TRUE(allowed);
    ASSERT_EQ(ZorvikKeychainSetUserInteractionAllowed(false), 0);
    allowed = true;
    ASSERT_EQ(ZorvikKeychainGetUserInteractionAllowed(&allowed), 0);
    EXPECT_FALSE(allowed);
    ASSERT_EQ(ZorvikKeychainSetUserInteractionAllowed(true), 0);
    // A failing read reports its status and writes nothing.
    EXPECT_NE(ZorvikKeychainGetUserInteractionAllowed(nullptr), 0);
}

} // namespace
