/*
 * Checks when a message box can be shown: never on the offscreen or dummy driver, and on x11 or
 * wayland only with that display present. With an empty driver name it works when either display
 * is present, and on another driver such as kmsdrm regardless.
 */
#include "platform/sdl/sdl_message_box.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxPossible, OnlyWithADisplay) {
  struct Case {
    const char* driver;
    bool x11, wayland, possible;
  };
  const Case cases[] = {
      {"offscreen", true, true, false}, {"dummy", true, true, false},
      {"x11", true, false, true},       {"x11", false, true, false},
      {"wayland", false, true, true},   {"wayland", true, false, false},
      {"", false, false, false},        {"", true, false, true},
      {"", false, true, true},          {"kmsdrm", false, false, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MessageBoxPossible(c.driver, c.x11, c.wayland), c.possible)
        << c.driver << " x11=" << c.x11 << " wayland=" << c.wayland;
}

TEST(ShowSdlMessageBox, SkippedOnTheOffscreenDriverEvenBeforeVideoStarts) {
  // The false result must come before SDL video is initialised.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  EXPECT_FALSE(ShowSdlMessageBox(MessageBoxKind::Warning, "Title", "Text", nullptr));
}

}  // namespace
