#include "app/coordinate_mapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A window of no size divides by zero: the result is kept to the nearest
// end of the range (0 for 0 / 0) rather than converted out of range.
int32_t Nearest(double v) {
  if (std::isnan(v)) return 0;
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(std::nearbyint(v), kLow, kHigh));
}

}  // namespace

GamePoint MapToGame(const CoordinateMapping& m, int32_t x, int32_t y) {
  if (m.fullScreen) return {Nearest(x * m.screenRatioX), Nearest(y * m.screenRatioY)};
  // A window too tall for the free screen is placed as an 800 x 600 window
  // whose client area is 794 x 568.
  const int32_t freeHeight = m.screenHeight - (m.taskbarBottom - m.taskbarTop);
  const bool fullWindow = freeHeight > m.windowedHeight;
  const double clientWidth = fullWindow ? m.windowedWidth : 794;
  const double clientHeight = fullWindow ? m.windowedHeight : 568;
  // The products are 32-bit integer products, as the divisions see them.
  const int32_t px =
      static_cast<int32_t>(static_cast<uint32_t>(x) * static_cast<uint32_t>(m.backBufferWidth));
  const int32_t py =
      static_cast<int32_t>(static_cast<uint32_t>(y) * static_cast<uint32_t>(m.backBufferHeight));
  return {Nearest(px / clientWidth), Nearest(py / clientHeight)};
}
