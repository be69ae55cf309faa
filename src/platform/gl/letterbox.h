#pragma once

namespace glp {

struct ViewRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ViewRect&) const = default;
};

// Where an image of the given size shows in a window: as large as fits,
// keeping its aspect ratio, centred; the bands left over stay empty.
ViewRect Letterbox(int imageWidth, int imageHeight, int windowWidth, int windowHeight);

}  // namespace glp
