/*
 * Finds the panel strip from the screen height or width that the usable bounds leave out.
 */
#include "platform/sdl/taskbar_rect.h"

ScreenRect TaskbarFromUsableBounds(const ScreenRect& screen, const ScreenRect& usable) {
  const bool inside = usable.left >= screen.left && usable.top >= screen.top &&
                      usable.right <= screen.right && usable.bottom <= screen.bottom &&
                      usable.left < usable.right && usable.top < usable.bottom;
  // Usable bounds that are empty or reach outside the screen give all zero.
  if (!inside) return {};
  const int32_t coveredHeight = (screen.bottom - screen.top) - (usable.bottom - usable.top);
  // Height is checked first: screen 0,0,1920,1080 with usable 0,0,1920,1040 covers 40, and
  // usable.bottom 1040 < 1080 gives the strip 0,1040,1920,1080.
  if (coveredHeight > 0) {
    if (usable.bottom < screen.bottom)
      return {screen.left, screen.bottom - coveredHeight, screen.right, screen.bottom};
    return {screen.left, screen.top, screen.right, screen.top + coveredHeight};
  }
  // Reached only when no height is covered.
  const int32_t coveredWidth = (screen.right - screen.left) - (usable.right - usable.left);
  if (coveredWidth > 0) {
    if (usable.right < screen.right)
      return {screen.right - coveredWidth, screen.top, screen.right, screen.bottom};
    return {screen.left, screen.top, screen.left + coveredWidth, screen.bottom};
  }
  return {};
}
