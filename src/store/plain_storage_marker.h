#pragma once

#include <cstdint>

// The pair of codes that, read from the marker file beside the executable,
// keeps the player's files in the program folder and the profile in plain
// text. Both codes must match.
struct PlainStorageMarker {
  int32_t code1;
  int32_t code2;

  constexpr bool Matches(int32_t first, int32_t second) const {
    return first == code1 && second == code2;
  }
};

inline constexpr PlainStorageMarker kPlainStorageMarker{24681, 31864};
