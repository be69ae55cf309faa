/*
 * Tests MapToGame, which turns window coordinates into game coordinates: identity when window and
 * back buffer match, a different mapping on a short screen, ratios with ties to even in full
 * screen, and clamped ends for a zero-size window.
 */
#include "app/coordinate_mapping.h"

#include <gtest/gtest.h>

TEST(CoordinateMapping, WindowOfBackBufferSizeIsIdentity) {
  CoordinateMapping m;
  m.screenHeight = 1440;
  m.windowedWidth = m.backBufferWidth = 1280;
  m.windowedHeight = m.backBufferHeight = 1024;
  GamePoint p = MapToGame(m, 397, 284);
  EXPECT_EQ(p.x, 397);
  EXPECT_EQ(p.y, 284);
}

TEST(CoordinateMapping, ShortScreenUsesThe800By600Window) {
  CoordinateMapping m;
  // The taskbar top at 984 on a 1024-high screen makes the screen short, so the same point no
  // longer maps to itself.
  m.screenHeight = 1024;
  m.taskbarTop = 984;
  m.taskbarBottom = 1024;
  m.windowedWidth = m.backBufferWidth = 1280;
  m.windowedHeight = m.backBufferHeight = 1024;
  GamePoint p = MapToGame(m, 397, 284);
  EXPECT_EQ(p.x, 640);
  EXPECT_EQ(p.y, 512);
}

TEST(CoordinateMapping, FullScreenUsesTheRatiosWithTiesToEven) {
  CoordinateMapping m;
  m.fullScreen = true;
  m.screenRatioX = 0.5;
  m.screenRatioY = 1.5;
  GamePoint p = MapToGame(m, 5, 3);  // 2.5 -> 2, 4.5 -> 4
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 4);
}

TEST(CoordinateMapping, AWindowOfNoSizeGivesTheNearestEndsInsteadOfWrapping) {
  CoordinateMapping m;
  m.screenHeight = 1440;
  m.backBufferWidth = 800;
  m.backBufferHeight = 600;           // the scripts asked for a 0 x 0 window
  // Dividing by a zero size clamps: x goes to INT32_MAX, 0 over 0 gives 0, and a huge negative
  // ratio gives INT32_MIN.
  GamePoint p = MapToGame(m, 10, 0);  // 8000 / 0 and 0 / 0
  EXPECT_EQ(p.x, INT32_MAX);
  EXPECT_EQ(p.y, 0);
  m.fullScreen = true;
  m.screenRatioX = -1e300;
  p = MapToGame(m, 10, 0);
  EXPECT_EQ(p.x, INT32_MIN);
}
