/*
 * Builds and caches the game's cursors. Set asks Get, which creates each shape once, either from
 * SDL's system set or by drawing one of the text pictures below with CreateDrawnCursor. A failed
 * creation is remembered too, so a driver without cursors is not asked again. The destructor frees
 * what was made, but only while video is still initialised.
 */
#include "platform/sdl/sdl_cursors.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A vertical arrow pointing up, hot spot at its tip.
constexpr const char* kUpArrow[] = {
    "       X       ",  //
    "      X.X      ",  //
    "     X...X     ",  //
    "    X.....X    ",  //
    "   X.......X   ",  //
    "  X.........X  ",  //
    " XXXXX...XXXXX ",  //
    "     X...X     ",  //
    "     X...X     ",  //
    "     X...X     ",  //
    "     X...X     ",  //
    "     X...X     ",  //
    "     X...X     ",  //
    "     X...X     ",  //
    "     X...X     ",  //
    "     XXXXX     ",  //
};

// The arrow with a question mark beside it, hot spot at the arrow's tip.
constexpr const char* kHelp[] = {
    "X                       ",  //
    "XX                      ",  //
    "X.X                     ",  //
    "X..X                    ",  //
    "X...X        XXXXX      ",  //
    "X....X      X.....X     ",  //
    "X.....X    X..XXX..X    ",  //
    "X......X   X..X X..X    ",  //
    "X.......X   XX X..X     ",  //
    "X........X    X..X      ",  //
    "X.....XXXXX  X..X       ",  //
    "X..X..X      X..X       ",  //
    "X.X X..X     XXXX       ",  //
    "XX  X..X     X..X       ",  //
    "X    X..X    X..X       ",  //
    "     X..X    XXXX       ",  //
    "      XX                ",  //
};

}  // namespace

SDL_Cursor* CreateDrawnCursor(const char* const* rows, int rowCount, int hotX, int hotY) {
  size_t width = 0;
  for (int r = 0; r < rowCount; ++r) width = std::max(width, std::strlen(rows[r]));
  // Rounds the widest row up to whole bytes, which SDL's monochrome cursors need: a 15-column row
  // becomes 16 bits, 2 bytes per row.
  width = (width + 7) / 8 * 8;
  const size_t bytesPerRow = width / 8;
  // Both buffers start zeroed, so columns past a short row and any other character stay
  // transparent.
  std::vector<Uint8> data(bytesPerRow * rowCount), mask(bytesPerRow * rowCount);
  for (int r = 0; r < rowCount; ++r) {
    const size_t length = std::strlen(rows[r]);
    for (size_t c = 0; c < length; ++c) {
      // Bits run from the high bit down: column 9 is bit 0x40 of the row's second byte.
      const Uint8 bit = static_cast<Uint8>(0x80u >> (c % 8));
      const size_t at = r * bytesPerRow + c / 8;
      // In SDL's pairing, data and mask both set draws black, and mask set with data clear draws
      // white.
      if (rows[r][c] == 'X') {
        data[at] |= bit;
        mask[at] |= bit;
      } else if (rows[r][c] == '.') {
        mask[at] |= bit;
      }
    }
  }
  return SDL_CreateCursor(data.data(), mask.data(), static_cast<int>(width), rowCount, hotX, hotY);
}

SdlCursors::~SdlCursors() {
  // Cursors belong to the video subsystem; after it has gone they are gone.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  for (SDL_Cursor* cursor : cursors_)
    if (cursor != nullptr) SDL_FreeCursor(cursor);
}

SDL_Cursor* SdlCursors::Get(SystemCursor cursor) {
  const auto index = static_cast<size_t>(cursor);
  // Through tried_, a failed creation is not retried; its null stays cached in cursors_.
  if (tried_[index]) return cursors_[index];
  tried_[index] = true;
  SDL_Cursor* created = nullptr;
  switch (cursor) {
    case SystemCursor::Arrow:
      created = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
      break;
    case SystemCursor::Hand:
      created = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
      break;
    case SystemCursor::WaitArrow:
      created = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAITARROW);
      break;
    case SystemCursor::UpArrow:
      // Column 7 is the tip of the 15-column up arrow.
      created = CreateDrawnCursor(kUpArrow, static_cast<int>(std::size(kUpArrow)), 7, 0);
      break;
    case SystemCursor::Help:
      created = CreateDrawnCursor(kHelp, static_cast<int>(std::size(kHelp)), 0, 0);
      break;
  }
  cursors_[index] = created;
  return created;
}

bool SdlCursors::Set(SystemCursor cursor) {
  SDL_Cursor* shape = Get(cursor);
  // Null means the driver has no cursors or the shape failed; the current cursor is left as it
  // was.
  if (shape == nullptr) return false;
  SDL_SetCursor(shape);
  return true;
}
