#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/gl/pixel_box.h"
#include "ports/graphics_device.h"

namespace glp {

// Which texels of a texture are fully opaque (alpha 255), one bit each; a
// texture that is opaque everywhere, or nowhere, keeps no bits at all.
class TexelOpacity {
 public:
  TexelOpacity() = default;
  // From the texture's stored pixels in its format, rows top first.
  TexelOpacity(std::span<const uint8_t> pixels, gfx::Format format, uint32_t width,
               uint32_t height);

  // Whether every texel of the box is opaque; the box lies in the texture.
  bool Opaque(const PixelBox& texels) const;

 private:
  enum class Kind : uint8_t { None, Some, All };
  template <typename Stored>
  void Scan(const uint8_t* pixels, uint32_t opaqueBits, uint32_t width, uint32_t height);

  Kind kind_ = Kind::None;
  uint32_t wordsPerRow_ = 0;
  std::vector<uint64_t> bits_;  // bit x % 64 of word x / 64 of each row
};

}  // namespace glp
