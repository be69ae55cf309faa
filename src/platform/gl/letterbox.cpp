#include "platform/gl/letterbox.h"

namespace glp {

Viewport PresentViewport(int backBufferWidth, int backBufferHeight, int drawableWidth,
                         int drawableHeight) {
  if (backBufferWidth <= 0 || backBufferHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0)
    return {};
  const Viewport shown =
      LetterboxViewport(drawableWidth, drawableHeight, backBufferWidth, backBufferHeight);
  if (shown.width <= 0 || shown.height <= 0) return {};
  return {shown.x, drawableHeight - shown.y - shown.height, shown.width, shown.height};
}

}  // namespace glp
