#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The --input file: window events to inject at given frames, one per line,
// "FRAME EVENT ARGS", with "#" starting a comment. The events go through the
// same message handling as real ones.
struct InputEvent {
  enum class Kind {
    Move,       // x y
    Down,       // x y, left button
    Up,         // x y
    RightDown,  // x y
    RightUp,    // x y
    Key,        // virtual-key code
    KeyUp,      // virtual-key code
    Char,       // character code
    SysKey,     // virtual-key code
    Clipboard,  // text
    Activate,   // 0 or 1
    Minimize,
    Restore,
    Close,
  };

  uint32_t frame = 0;
  Kind kind = Kind::Close;
  int32_t x = 0;  // position, or the key / character code / activation flag
  int32_t y = 0;
  std::string text;
};

struct InputScript {
  std::vector<InputEvent> events;  // in file order
  std::string error;               // "line N: ..." when a line is not understood
};

InputScript ParseInputScript(std::string_view text);
