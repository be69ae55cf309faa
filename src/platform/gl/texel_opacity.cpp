/*
 * Records which texels of a texture have every alpha bit set, so a caller can ask whether a box of
 * texels is entirely opaque. The constructor settles the cheap cases first: formats without alpha
 * and textures opaque everywhere become All. Otherwise Scan builds one bit per texel, packed into
 * 64-bit words per row. A texture with no opaque texel keeps Kind None.
 */
#include "platform/gl/texel_opacity.h"

#include <cstring>

#include "platform/gl/pixel_format.h"

namespace glp {

namespace {

template <typename Stored>
bool OpaqueAt(const uint8_t* pixels, size_t index, uint32_t opaqueBits) {
  Stored value;
  // memcpy reads a pixel from byte storage that may not be aligned for Stored.
  std::memcpy(&value, pixels + index * sizeof(Stored), sizeof(Stored));
  return (value & opaqueBits) == opaqueBits;
}

}  // namespace

TexelOpacity::TexelOpacity(std::span<const uint8_t> pixels, gfx::Format format, uint32_t width,
                           uint32_t height) {
  const uint32_t opaqueBits = OpaqueBits(format);
  // A format with no alpha bits counts as opaque at every texel.
  if (opaqueBits == 0) {
    kind_ = Kind::All;
    return;
  }
  if (BytesPerPixel(format) == 2u) {
    Scan<uint16_t>(pixels.data(), opaqueBits, width, height);
  } else {
    Scan<uint32_t>(pixels.data(), opaqueBits, width, height);
  }
}

template <typename Stored>
void TexelOpacity::Scan(const uint8_t* pixels, uint32_t opaqueBits, uint32_t width,
                        uint32_t height) {
  // Most pictures are opaque everywhere: one pass that the compiler can
  // vectorise tells.
  const size_t count = size_t{width} * height;
  // The AND of all pixels keeps an alpha bit only if every pixel has it set. So if the result
  // covers opaqueBits, every texel is opaque.
  Stored every = static_cast<Stored>(~Stored{0});
  for (size_t i = 0; i < count; ++i) {
    Stored value;
    std::memcpy(&value, pixels + i * sizeof(Stored), sizeof(Stored));
    every &= value;
  }
  if ((every & opaqueBits) == opaqueBits) {
    kind_ = Kind::All;
    return;
  }
  // Rounded up: a width of 100 needs two words per row, and bits 36 to 63 of the second word stay
  // zero.
  wordsPerRow_ = (width + 63) / 64;
  bits_.assign(size_t{wordsPerRow_} * height, 0);
  uint64_t any = 0;
  for (uint32_t y = 0; y < height; ++y) {
    uint64_t* row = bits_.data() + size_t{y} * wordsPerRow_;
    const size_t first = size_t{y} * width;
    for (uint32_t x = 0; x < width; ++x) {
      if (OpaqueAt<Stored>(pixels, first + x, opaqueBits)) row[x / 64] |= uint64_t{1} << (x % 64);
    }
    for (uint32_t w = 0; w < wordsPerRow_; ++w) any |= row[w];
  }
  if (any == 0) {
    // No texel is opaque, so Kind stays None and the bits are released; Opaque then answers false
    // for any non-empty box.
    wordsPerRow_ = 0;
    bits_ = {};
    return;
  }
  kind_ = Kind::Some;
}

bool TexelOpacity::Opaque(const PixelBox& texels) const {
  // An empty box always counts as opaque. Otherwise All answers true and None answers false,
  // without reading any bits.
  if (kind_ != Kind::Some || texels.Empty()) return kind_ == Kind::All || texels.Empty();
  for (int y = texels.top; y < texels.bottom; ++y) {
    const uint64_t* row = bits_.data() + size_t(y) * wordsPerRow_;
    for (int x = texels.left; x < texels.right;) {
      // The bits of this word from x on, up to the box's right edge.
      const int bit = x % 64;
      // Box left 60, right 130: the first word checks bits 60 to 63 and x becomes 64. The next
      // checks a full word and x becomes 128. The last has end = 130 − 128 = 2 and checks bits 0
      // and 1.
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
