#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "ports/graphics_device.h"
#include "script/lua_api.h"

class TMainForm;

// What a DrawPicture call asks for, read from its key/value pairs with the
// defaults of absent keys. Texts point into the Lua stack and live as long
// as the call.
struct DrawPictureArgs {
  std::string_view src;
  double x = 0;
  double y = 0;
  uint8_t alpha = 255;
  int32_t color = 0xFFFFFF;
  uint8_t colorPower = 0;
  uint8_t outputMode = 0;
  double angle = 0;  // radians
  double scaleX = 1;
  double scaleY = 1;
  double transX = -1;
  double transY = -1;
  bool filter = false;
  std::optional<gfx::Rect> rect;
  bool splash = false;
};

// Reads the pairs: a key at position i (compared without regard to case),
// its value at i + 1; "rect" takes four values. An unknown key is skipped
// with one value; a later pair overrides an earlier one. Numbers are rounded
// halves to even where the engine takes integers, and their low 8 bits are
// kept for alpha, colour power and output mode; colour power 255 becomes 254.
DrawPictureArgs ReadDrawPictureArgs(lua_State* L);

// The engine's Draw parameters for one picture, in the engine's order.
struct EngineDrawCall {
  std::string_view name;
  uint8_t alpha = 255;
  double x = 0, y = 0;
  double angle = 0;  // degrees
  double scaleX = 1, scaleY = 1;
  int32_t color = 0xFFFFFF;
  uint8_t colorPower = 0;
  uint8_t outputMode = 0;
  std::optional<gfx::Rect> rect;
  double offsetX = 0, offsetY = 0;
  double screenScaleX = 1, screenScaleY = 1;
  double pivotX = -1, pivotY = -1;
  bool filter = false;
};

// Applies the picture table (a duplicate draws its source's surface), the
// current group, the splash stretch and the forced filter. False when
// nothing is to be drawn (alpha 0 or no name).
bool ResolveDrawPicture(const TMainForm& form, const DrawPictureArgs& args, EngineDrawCall& call);

// The font colour 0xAARRGGBB for a script colour given as a Windows colour
// reference (red in the lowest byte) and an alpha limited to 0..255.
uint32_t TextColorToArgb(int32_t colorRef, int32_t alpha);
