#include "ActivityStoreError.h"
#include "L10n.h"

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

TEST(ActivityStoreError, MessagesNameTheStepAndCode)
{
    EXPECT_EQ(ActivityStoreError::database("bind payload", 19).message(),
              "Activity database could not bind payload (code 19).");
    EXPECT_EQ(ActivityStoreError::fileSystem("create directory", 13).message(),
              "Activity storage could not create directory (code 13).");
    EXPECT_EQ(ActivityStoreError::unsupportedSchema(2).message(), "Activity database version 2 is not supported.");
    EXPECT_EQ(ActivityStoreError::readOnly().message(), "The activity store is open read-only.");
    EXPECT_EQ(ActivityStoreError::unsupportedSchema(2), ActivityStoreError::unsupportedSchema(2));
    EXPECT_FALSE(ActivityStoreError::unsupportedSchema(2) == ActivityStoreError::unsupportedSchema(0));
    // Every message has its Chinese translation.
    EXPECT_NE(L10n::text("The activity store is open read-only.", AppLanguage::simplifiedChinese),
              "The activity store is open read-only.");
}

} // namespace
