#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ports/graphics_device.h"
#include "services/picture_table.h"

class TZunSurfaceEngine3D;

// The pieces of the text cut at every separator, in order. An empty piece
// between two separators is a piece; an empty last piece is not, so
// "a;;b;" gives "a", "", "b".
std::vector<std::string> SplitList(std::string_view text, std::string_view separator);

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

// The content of "Surfaces.txt": a line per loaded picture
// ("name    texture    WxH"), "count Surfaces=N", then a line per texture
// those pictures use ("texture  WxH" when the engine holds a surface over
// it, else the name alone) and "count Textures=M"; every line ends in CR LF.
std::string SurfacesReport(const TPictureTable& pictures, const TZunSurfaceEngine3D* engine);
