#include "platform/gl/texel_opacity.h"

namespace glp {

TexelOpacity::TexelOpacity(std::span<const uint8_t> rgba, uint32_t width, uint32_t height) {
  const size_t count = size_t{width} * height;
  size_t opaque = 0;
  for (size_t i = 0; i < count; ++i) opaque += rgba[i * 4 + 3] == 255;
  if (opaque == count) {
    kind_ = Kind::All;
    return;
  }
  if (opaque == 0) return;
  kind_ = Kind::Some;
  wordsPerRow_ = (width + 63) / 64;
  bits_.assign(size_t{wordsPerRow_} * height, 0);
  for (uint32_t y = 0; y < height; ++y) {
    uint64_t* row = bits_.data() + size_t{y} * wordsPerRow_;
    const uint8_t* texel = rgba.data() + size_t{y} * width * 4;
    for (uint32_t x = 0; x < width; ++x) {
      if (texel[x * 4 + 3] == 255) row[x / 64] |= uint64_t{1} << (x % 64);
    }
  }
}

bool TexelOpacity::Opaque(const PixelBox& texels) const {
  if (kind_ != Kind::Some || texels.Empty()) return kind_ == Kind::All || texels.Empty();
  for (int y = texels.top; y < texels.bottom; ++y) {
    const uint64_t* row = bits_.data() + size_t(y) * wordsPerRow_;
    for (int x = texels.left; x < texels.right;) {
      // The bits of this word from x on, up to the box's right edge.
      const int bit = x % 64;
      const int end = std::min(texels.right - (x - bit), 64);
      const uint64_t upper = end == 64 ? ~uint64_t{0} : (uint64_t{1} << end) - 1;
      const uint64_t wanted = upper & (~uint64_t{0} << bit);
      if ((row[x / 64] & wanted) != wanted) return false;
      x += end - bit;
    }
  }
  return true;
}

}  // namespace glp
