#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/graphics_device.h"

namespace glp {

struct DecodedImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // in the format asked for, rows top first without padding
};

// Limits on what a texture file may ask for, checked from its header before
// anything is decoded.
constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImageBytes = 256ull << 20;  // of the decoded 32-bit pixels

// Decodes a PNG, JPEG or BMP file held in memory into pixels of a storable
// texture format. Nothing (and the reason in error) for an unknown kind, a
// corrupt or truncated file, one beyond the limits, or a format textures
// cannot have. While it works, the picture exists whole only as the decoder's
// surface and the result; its 32-bit form exists a band of rows at a time.
std::optional<DecodedImage> DecodeImage(std::string_view bytes, gfx::Format format,
                                        std::string& error);

}  // namespace glp
