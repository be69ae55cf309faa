#pragma once

#include <cstdint>

// Frame-rate state of the process: frames since the last rate update, the
// time of that update and of the current frame, the rate itself.
struct FrameRate {
  uint32_t FrameCount = 0;
  uint32_t LastRateTime = 0;
  uint32_t FrameTime = 0;
  double FPS = 0;
};

FrameRate& FrameRates();
