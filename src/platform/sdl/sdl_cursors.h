#pragma once

#include <SDL.h>

#include <array>

#include "ports/window_system.h"

// The system cursors, created on first use and kept until the video
// subsystem goes. SDL has a shape for the arrow, the hand and the busy arrow;
// the up arrow and the arrow with a question mark are drawn here. A driver
// without cursors (offscreen, dummy) creates none: Set then reports false.
class SdlCursors {
 public:
  SdlCursors() = default;
  SdlCursors(const SdlCursors&) = delete;
  SdlCursors& operator=(const SdlCursors&) = delete;
  ~SdlCursors();

  bool Set(SystemCursor cursor);

 private:
  SDL_Cursor* Get(SystemCursor cursor);

  std::array<SDL_Cursor*, 5> cursors_{};
  std::array<bool, 5> tried_{};
};

// A monochrome cursor drawn as text rows: 'X' black, '.' white, anything
// else transparent. Rows are padded to a multiple of 8 columns. Null when
// the driver has no cursors.
SDL_Cursor* CreateDrawnCursor(const char* const* rows, int rowCount, int hotX, int hotY);
