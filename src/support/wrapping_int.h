#pragma once

#include <cstdint>

// 32-bit sums and differences that wrap around instead of overflowing, for
// picture geometry read from game data: an edge may lie past the 32-bit
// range, and the width and height must still come back from the edges.
constexpr int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t WrappingSubtract(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
