#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The --input file: window events to inject at given frames, one per line,
// "FRAME EVENT ARGS", with "#" starting a comment. The events go through the
// same message handling as real ones. A recording (--record) is such a file
// with clock lines: what the host's clock read from a frame on, so that a
// replay sees the time of the session it replays.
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

  bool operator==(const InputEvent&) const = default;
};

// A clock line: from the start of its frame the clock reads this. Frame 0
// is the start-up, before the first frame.
struct ClockSetting {
  enum class Kind {
    Tick,  // the tick count, ms
    Time,  // the local time, ms since 1970-01-01 00:00; it then runs with the tick count
    Seed,  // the seed of the host's random generator when it is seeded from the clock
  };

  uint32_t frame = 0;
  Kind kind = Kind::Tick;
  int64_t value = 0;

  bool operator==(const ClockSetting&) const = default;
};

struct RecordedDesktop {
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const RecordedDesktop&) const = default;
};

struct InputScript {
  std::vector<InputEvent> events;          // in file order
  std::vector<ClockSetting> clock;         // in file order; empty: the clock is not replayed
  std::optional<RecordedDesktop> desktop;  // the desktop size the session was played on
  std::string error;                       // "line N: ..." when a line is not understood
};

InputScript ParseInputScript(std::string_view text);

// One line of the file for each, without its line end; parsed back, it gives
// what it was made from.
std::string InputLine(const InputEvent& event);
std::string ClockLine(const ClockSetting& setting);
std::string DesktopLine(uint32_t frame, const RecordedDesktop& desktop);
