#include "platform/gl/letterbox.h"

#include <algorithm>
#include <cmath>

namespace glp {

ViewRect Letterbox(int imageWidth, int imageHeight, int windowWidth, int windowHeight) {
  if (imageWidth <= 0 || imageHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
  const double scale = std::min(static_cast<double>(windowWidth) / imageWidth,
                                static_cast<double>(windowHeight) / imageHeight);
  ViewRect rect;
  rect.width = std::clamp(static_cast<int>(std::lround(imageWidth * scale)), 1, windowWidth);
  rect.height = std::clamp(static_cast<int>(std::lround(imageHeight * scale)), 1, windowHeight);
  rect.x = (windowWidth - rect.width) / 2;
  rect.y = (windowHeight - rect.height) / 2;
  return rect;
}

}  // namespace glp
