#pragma once

#include <algorithm>
#include <cstdint>

namespace glp {

// A rectangle of back-buffer pixels: columns left to right - 1, rows top to
// bottom - 1, rows counted from the top.
struct PixelBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Empty() const { return left >= right || top >= bottom; }
  int64_t Area() const { return Empty() ? 0 : int64_t{right - left} * int64_t{bottom - top}; }
  bool Intersects(const PixelBox& other) const {
    return !Empty() && !other.Empty() && left < other.right && other.left < right &&
           top < other.bottom && other.top < bottom;
  }
  // Grows to the bounding box of both.
  void Merge(const PixelBox& other) {
    if (other.Empty()) return;
    if (Empty()) {
      *this = other;
      return;
    }
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
  }
  PixelBox ClippedTo(const PixelBox& other) const {
    PixelBox box{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                 std::min(bottom, other.bottom)};
    return box.Empty() ? PixelBox{} : box;
  }
  bool operator==(const PixelBox&) const = default;
};

}  // namespace glp
