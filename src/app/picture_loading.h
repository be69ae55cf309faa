#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/graphics_device.h"

// Loading the pictures of the picture table (and pictures described in
// place) into engine surfaces, with a loading frame drawn as the work goes
// on when the scripts ask for progress.

// The pictures of the listed textures (names without extension), all in the
// table's order.
struct TextureLoad {
  std::vector<std::string> textures;
  bool showProgress = false;
  // Whether the file copy of each texture is dropped; without a value each
  // record keeps its own setting.
  std::optional<bool> release;
  gfx::Format format = gfx::Format::Unknown;
};

// The pictures of a list: each piece is a picture name, or a name followed
// by "|" and an in-place description (see InlinePicture).
struct PictureLoad {
  std::vector<std::string> pieces;
  size_t listLength = 0;  // of the list text, for the log
  bool showProgress = false;
  bool release = false;
  gfx::Format format = gfx::Format::Unknown;
};

// The loading percentage after `index` of `count` items, rounded halves to
// even (0 for an empty list).
int32_t LoadingPercent(size_t index, size_t count);

// Texture loading redraws only when the percentage enters another step of
// five; picture loading redraws on every change.
bool EntersNextFivePercentStep(int32_t lastShown, int32_t progress);

// A picture described in the LoadPictures list itself:
// "file|left|top|width|height|rotate" (what follows the name and its "|").
// A number that is missing stays -1; a number that is not an integer raises
// ConversionError naming the text.
struct InlinePicture {
  std::string file;
  int32_t left = -1;
  int32_t top = -1;
  int32_t width = -1;
  int32_t height = -1;
  bool rotate = false;
};
InlinePicture ParseInlinePicture(std::string_view description);

// The rectangle of its texture a picture is cut from: left and top, and the
// right and bottom edges its width and height reach. The numbers come from
// game data: an edge past the 32-bit range wraps around, and the engine's
// width (right - left) wraps back to the picture's own.
gfx::Rect PictureSourceRect(int32_t left, int32_t top, int32_t width, int32_t height);
