#pragma once

#include <cstdint>
#include <string>

#include "doubles/png_encoder.h"

// A 1024 x 1024 RGBA PNG in which every pixel differs and alpha varies, as
// in a font or sprite atlas.
inline std::string AtlasPng() {
  constexpr uint32_t kSide = 1024;
  PngPicture picture{kSide, kSide, 8, 6, {}, {}, {}};
  picture.scanlines.reserve(size_t{kSide} * kSide * 4);
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      picture.scanlines += {static_cast<char>(x), static_cast<char>(y), static_cast<char>(x ^ y),
                            static_cast<char>(x + y)};
    }
  }
  return EncodePng(picture);
}
