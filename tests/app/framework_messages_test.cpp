/*
 * Checks the message box text chosen for each error result code and the names given to device
 * result codes.
 */
#include "app/framework_messages.h"

#include <gtest/gtest.h>

TEST(FrameworkMessages, ErrorBoxTextsByKind) {
  EXPECT_EQ(ErrorBoxText(0x8200000B, 1),
            "Could not load required media.\n\nThis sample will now exit.");
  EXPECT_EQ(ErrorBoxText(0x8007000E, 3), "Not enough memory.");
  EXPECT_EQ(ErrorBoxText(0x12345678, 0),
            "Generic application error. Enable\ndebug output for detailed information.");
  // Only the start of this text is checked, since rfind at position 0 returning 0 means the string
  // begins with that prefix.
  EXPECT_EQ(ErrorBoxText(0x8876017C, 2)
                .rfind("Not enough video memory.\n\nSwitching to the reference rasterizer,", 0),
            0u);
}

TEST(FrameworkMessages, DeviceResultNames) {
  EXPECT_EQ(DeviceResultName(static_cast<int32_t>(0x88760868)), "D3DERR_DEVICELOST");
  EXPECT_EQ(DeviceResultName(0x0876086F), "D3DOK_NOAUTOGEN");
  // A code without a known name yields an empty string.
  EXPECT_EQ(DeviceResultName(static_cast<int32_t>(0x80004005)), "");
}
