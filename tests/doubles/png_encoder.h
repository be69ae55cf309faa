#pragma once

#include <cstdint>
#include <string>

// PNG files of any colour type and bit depth for tests and benchmarks, which
// need the kinds a game ships (palettised, 1-bit, grey) and not only what an
// image library writes.
struct PngPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t bitDepth = 8;
  uint8_t colourType = 6;    // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  std::string scanlines;     // each row's bytes packed as the header says, rows top first
  std::string palette;       // red, green, blue per entry, for colour type 3
  std::string transparency;  // the tRNS chunk's bytes, if any
};

std::string EncodePng(const PngPicture& picture);
