#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TZunSurfaceEngine3D;

// What the window shows while the authoring loop holds a script error: the
// report, over whatever picture the frame had, on a dark translucent panel
// that keeps it readable on any picture.

// One line of the screen.
struct ErrorScreenLine {
  std::string text;
  bool heading = false;
  bool operator==(const ErrorScreenLine&) const = default;
};

// The lines shown: a heading, then the report's lines (it starts with an
// empty one, which goes), tabs as two spaces, each cut after a blank into
// pieces of at most `columns` characters (the blank that ends a piece may
// be one more). A longer word is cut inside, never inside a UTF-8 sequence.
std::vector<ErrorScreenLine> ErrorScreenLines(const std::string& report, size_t columns);

// Draws the panel over the whole logical screen and the lines in the
// engine's font from its top-left corner, inside the current scene. Without
// a font only the panel shows.
void DrawErrorScreen(TZunSurfaceEngine3D& engine, const std::string& report);
