/*
 * Places a back buffer in a drawable for presenting, and finds the drawable pixels a changed
 * back-buffer box can reach. PresentViewport gives GL's bottom-counted rows, which DrawableBoxOf
 * takes as shown and turns back into top-counted rows before mapping each axis.
 */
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
  // Turns top-counted rows into GL's bottom-counted ones: in a 600-row drawable, a 500-row picture
  // at y 51 lands at GL y 600 - 51 - 500 = 49.
  return {shown.x, drawableHeight - shown.y - shown.height, shown.width, shown.height};
}

PixelBox DrawableBoxOf(const PixelBox& box, int backBufferWidth, int backBufferHeight,
                       const Viewport& shown, int drawableHeight) {
  if (box.Empty() || backBufferWidth <= 0 || backBufferHeight <= 0) return {};
  // [first, end) of back-buffer pixels, one more on each side, to shown
  // pixels [offset, offset + size).
  auto axis = [](int first, int end, int whole, int offset, int size, int& low, int& high) {
    const int64_t from = std::max(first - 1, 0);
    const int64_t to = std::min(end + 1, whole);
    // The low edge rounds down and the high edge rounds up, so any drawable pixel fed even partly
    // is kept: back-buffer columns 9 to 21 of 640 shown 1280 wide become 18 to 42.
    low = offset + static_cast<int>(from * size / whole);
    high = offset + static_cast<int>((to * size + whole - 1) / whole);
  };
  PixelBox out;
  axis(box.left, box.right, backBufferWidth, shown.x, shown.width, out.left, out.right);
  const int shownTop = drawableHeight - shown.y - shown.height;
  axis(box.top, box.bottom, backBufferHeight, shownTop, shown.height, out.top, out.bottom);
  return out.ClippedTo({shown.x, shownTop, shown.x + shown.width, shownTop + shown.height});
}

}  // namespace glp
