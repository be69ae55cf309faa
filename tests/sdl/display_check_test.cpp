/*
 * Checks two display-diagnosis helpers. FellBackToInvisibleDriver is true only when SDL ended up
 * on the offscreen or dummy driver and that exact name is not in the comma-separated list that was
 * asked for. NoDisplayReason appends a note to the error only when neither display variable is
 * set.
 */
#include "platform/sdl/display_check.h"

#include <gtest/gtest.h>

namespace {

TEST(FellBackToInvisibleDriver, OnlyWhenTheDriverWasNotAskedFor) {
  struct Case {
    const char* current;
    const char* asked;
    bool fellBack;
  };
  // "offscreen2" does not count as asking for offscreen, so the list entries are matched whole.
  const Case cases[] = {
      {"offscreen", "", true},
      {"dummy", "", true},
      {"offscreen", "offscreen", false},
      {"dummy", "dummy", false},
      {"offscreen", "x11,offscreen", false},
      {"offscreen", "x11,wayland", true},
      {"offscreen", "offscreen2", true},
      {"x11", "", false},
      {"wayland", "", false},
      {"kmsdrm", "x11", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FellBackToInvisibleDriver(c.current, c.asked), c.fellBack)
        << c.current << " asked=" << c.asked;
}

TEST(NoDisplayReason, AddsThatNoDisplayIsSetOnlyWhenNoneIs) {
  EXPECT_EQ(NoDisplayReason("x11 not available", false, false),
            "x11 not available (DISPLAY and WAYLAND_DISPLAY are not set)");
  EXPECT_EQ(NoDisplayReason("x11 not available", true, false), "x11 not available");
  EXPECT_EQ(NoDisplayReason("no compositor", false, true), "no compositor");
}

}  // namespace
