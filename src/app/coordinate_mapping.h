#pragma once

#include <cstdint>

// Window client pixels to logical game coordinates.
struct CoordinateMapping {
  bool fullScreen = false;
  double screenRatioX = 1, screenRatioY = 1;  // engine ratios, used in full screen
  int32_t screenHeight = 0;
  int32_t taskbarTop = 0, taskbarBottom = 0;
  int32_t windowedWidth = 0, windowedHeight = 0;
  int32_t backBufferWidth = 0, backBufferHeight = 0;  // the logical screen size
};

struct GamePoint {
  int32_t x = 0, y = 0;
};

GamePoint MapToGame(const CoordinateMapping& m, int32_t x, int32_t y);
