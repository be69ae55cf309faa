/*
 * Picks the splash picture size for the screen. Windowed play uses the window's own size, and full
 * screen uses one of four prepared sizes. Any other full-screen size goes to the prepared size
 * nearest its aspect ratio, and a ratio near none of them gives 1024x768.
 */
#include "app/splash_pattern.h"

#include <cmath>

namespace {

std::string Pattern(int32_t width, int32_t height) {
  return "*" + std::to_string(width) + "x" + std::to_string(height) + ".*";
}

bool Prepared(int32_t w, int32_t h) {
  return (w == 1366 && h == 768) || (w == 1280 && h == 800) || (w == 1280 && h == 1024) ||
         (w == 1024 && h == 768);
}

}  // namespace

std::string SplashPattern(bool fullScreen, int32_t fullScreenWidth, int32_t fullScreenHeight,
                          int32_t windowedWidth, int32_t windowedHeight) {
  std::string pattern = "*1024x768.*";
  if (!fullScreen) {
    pattern = Pattern(windowedWidth, windowedHeight);
  } else if (Prepared(fullScreenWidth, fullScreenHeight)) {
    pattern = Pattern(fullScreenWidth, fullScreenHeight);
  } else {
    // 1920x1080 gives 1.78, which matches only 16:9, so the pattern is 1366x768. 1280x1024 gives
    // 1.25, which lies within 0.1 of 4/3 as well, so the 1.25 test must come after the 4/3 one. A
    // 21:9 screen (2.33) keeps the default.
    const double r = static_cast<double>(fullScreenWidth) / fullScreenHeight;
    // Each later match replaces an earlier one.
    if (std::fabs(r - 4.0 / 3.0) < 0.1) pattern = "*1024x768.*";
    if (std::fabs(r - 1.25) < 0.1) pattern = "*1280x1024.*";
    if (std::fabs(r - 16.0 / 9.0) < 0.1) pattern = "*1366x768.*";
    if (std::fabs(r - 1.6) < 0.1) pattern = "*1280x800.*";
  }
  // This applies to a windowed 1280x1024 too, so that size never reaches the caller.
  if (pattern == "*1280x1024.*") pattern = "*1024x768.*";
  return pattern;
}
