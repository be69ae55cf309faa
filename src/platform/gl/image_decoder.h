#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glp {

struct DecodedImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, rows top to bottom
};

// Limits on what a texture file may ask for, checked from its header before
// anything is decoded.
constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImageBytes = 256ull << 20;  // of the decoded 32-bit pixels

// Decodes a PNG, JPEG or BMP file held in memory. Nothing (and the reason in
// error) for an unknown kind, a corrupt or truncated file, or one beyond the
// limits.
std::optional<DecodedImage> DecodeImage(std::string_view bytes, std::string& error);

}  // namespace glp
