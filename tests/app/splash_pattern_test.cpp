/*
 * Checks that SplashPattern picks the file pattern of a prepared splash size for each screen size,
 * windowed or full screen.
 */
#include "app/splash_pattern.h"

#include <gtest/gtest.h>

TEST(SplashPattern, ChoosesThePreparedSizeForTheScreen) {
  struct Case {
    bool fullScreen;
    int32_t w, h;
    const char* pattern;
  };
  const Case cases[] = {
      {false, 1280, 1024, "*1024x768.*"},  // 1280x1024 always becomes 1024x768
      {false, 800, 600, "*800x600.*"},    {true, 1920, 1080, "*1366x768.*"},
      {true, 1680, 1050, "*1280x800.*"},  {true, 1366, 768, "*1366x768.*"},
      {true, 1600, 1200, "*1024x768.*"},  {true, 1280, 960, "*1024x768.*"},
      {true, 3000, 1000, "*1024x768.*"},  {true, 1350, 1080, "*1024x768.*"},
  };
  for (const Case& c : cases) {
    // Each case passes its width and height twice, so both size pairs given to SplashPattern agree
    // in every case here.
    EXPECT_EQ(SplashPattern(c.fullScreen, c.w, c.h, c.w, c.h), c.pattern) << c.w << "x" << c.h;
  }
}
