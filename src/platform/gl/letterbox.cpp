#include "platform/gl/letterbox.h"

namespace glp {

Viewport PresentViewport(PresentFit fit, int backBufferWidth, int backBufferHeight,
                         int drawableWidth, int drawableHeight) {
  if (backBufferWidth <= 0 || backBufferHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0)
    return {};
  if (fit == PresentFit::Stretch) return {0, 0, drawableWidth, drawableHeight};
  const Viewport shown =
      LetterboxViewport(drawableWidth, drawableHeight, backBufferWidth, backBufferHeight);
  if (shown.width <= 0 || shown.height <= 0) return {};
  return {shown.x, drawableHeight - shown.y - shown.height, shown.width, shown.height};
}

}  // namespace glp
