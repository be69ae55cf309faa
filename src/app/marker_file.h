#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The marker file beside the executable. Its one line holds two codes; the
// pair of the plain-storage setting makes the program folder the data folder
// and the profile plain text.
struct MarkerCodes {
  int32_t code1 = 0;
  int32_t code2 = 0;
};

// The name of the marker file in the program folder.
const std::string& MarkerFileName();

// The codes of a marker file's content, or nothing unless it holds exactly one line.
std::optional<MarkerCodes> ReadMarkerCodes(std::string_view content);
