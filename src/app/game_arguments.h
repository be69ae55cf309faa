#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's own command-line arguments (after the host options are taken off).
struct GameArguments {
  bool windowed = false;  // "-w" anywhere
  int32_t windowX = 0;    // "[x,y]" anywhere
  int32_t windowY = 0;
  std::string editList;     // "-e" first: the other arguments, each followed by ";"
  std::string sceneName;    // "-s" first: the second argument cut before its first "."
  bool exitAtOnce = false;  // "-s" without a scene
};

// A window position whose parts are not decimal integers raises ConversionError.
GameArguments ParseGameArguments(const std::vector<std::string>& arguments);
