/*
 * Answers the scripts' point-in-shape questions: whether a point lies in a rectangle or on a
 * visible pixel of a named picture, how large a picture is, and where the mass centre of a point
 * list lies. InsidePicture makes the screen point relative to the picture and hands it to
 * GetAlphaFromSurf. That function finds the surface in the engine, locks only the square window
 * around the point in its texture, and reads each pixel's alpha through the PixelLayout of the
 * texture's format.
 */
#include "services/hit_test_services.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/main_form.h"
#include "render/zun_surface_engine.h"
#include "script/script_args.h"
#include "services/script_tables.h"
#include "support/log.h"
#include "support/number_text.h"
#include "support/string_helpers.h"

namespace {

// How one pixel of a texture format is read: its size and its alpha on the
// 0..255 scale. Formats without an alpha channel are opaque everywhere.
struct PixelLayout {
  // Bytes per pixel; ReadPixel reads 2 bytes when this is 2 and 4 otherwise.
  int32_t bytes = 4;
  // Takes the raw pixel as read by ReadPixel and returns its alpha on the 0..255 scale.
  uint32_t (*alpha)(uint32_t pixel) = nullptr;
};

// Formats not listed fall to the default of four bytes with alpha in the top byte. For A4R4G4B4
// the 4-bit alpha is widened by 17, so 0xF gives 255 and 0x6 gives 102.
PixelLayout LayoutOf(gfx::Format format) {
  switch (format) {
    case gfx::Format::X8R8G8B8:
      return {4, [](uint32_t) -> uint32_t { return 255; }};
    case gfx::Format::A4R4G4B4:
      return {2, [](uint32_t p) -> uint32_t { return ((p >> 12) & 0xF) * 17; }};
    case gfx::Format::A1R5G5B5:
      return {2, [](uint32_t p) -> uint32_t { return (p & 0x8000) != 0 ? 255 : 0; }};
    case gfx::Format::A8R3G3B2:
      return {2, [](uint32_t p) -> uint32_t { return (p >> 8) & 0xFF; }};
    case gfx::Format::X4R4G4B4:
    case gfx::Format::X1R5G5B5:
    case gfx::Format::R5G6B5:
      return {2, [](uint32_t) -> uint32_t { return 255; }};
    default:
      return {4, [](uint32_t p) -> uint32_t { return p >> 24; }};
  }
}

// memcpy reads the value without assuming the address is aligned for the integer type.
uint32_t ReadPixel(const uint8_t* at, int32_t bytes) {
  if (bytes == 2) {
    uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  }
  uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

}  // namespace

bool GetAlphaFromSurf(const TZunSurfaceEngine3D* engine, std::string_view name, int32_t x,
                      int32_t y, int32_t radius, int32_t threshold) {
  if (engine == nullptr) return false;
  const int32_t index = engine->FindSurface(name);
  if (index < 0) return false;
  const TZunSurface& surface = engine->Surfaces[static_cast<size_t>(index)];
  // 64-bit throughout: no script value can make the window arithmetic wrap.
  const int64_t w = surface.Width;
  const int64_t h = surface.Height;
  int64_t px = x, py = y;
  // A rotated surface maps the point onto the stored picture, so (x, y) becomes (w - y, x); with w
  // = 64, the point (5, 20) is read at (44, 5).
  if (surface.Rotated) {
    px = w - y;
    py = x;
  }
  const int64_t r = radius;
  // Rejects a point more than the radius outside the picture before any texture is touched; with r
  // = 10 and w = 64, px from -10 to 73 passes.
  if (px < -r || px > w - 1 + r || py < -r || py > h - 1 + r) return false;

  const bool result = true;
  if (surface.TextureIndex < 0 ||
      surface.TextureIndex >= static_cast<int32_t>(engine->Textures.size()))
    return false;
  gfx::Texture* texture = engine->Textures[static_cast<size_t>(surface.TextureIndex)].Texture.get();
  if (texture == nullptr) return false;

  const gfx::Rect& src = surface.SrcRect;
  const gfx::LevelDesc desc = texture->GetLevelDesc();
  // Logs the surface and point, then reports a hit, because result is true.
  const auto failed = [&] {
    AddError("TGame.GetAlphaFromSurf(" + std::string(name) + ", " + std::to_string(px) + ", " +
             std::to_string(py) + ")");
    return result;
  };
  // A source rectangle that does not fit in the texture's top level is handled like an unreadable
  // texture.
  if (!gfx::RectWithin(src, desc.width, desc.height)) return failed();
  // The window never leaves the picture's source rectangle, even for a
  // surface whose size disagrees with it; only the window is read.
  const int64_t lastX = std::min<int64_t>(w, int64_t{src.right} - src.left) - 1;
  const int64_t lastY = std::min<int64_t>(h, int64_t{src.bottom} - src.top) - 1;
  // Clips the square window to the picture; with r = 10, px = 3 and a 64-wide picture, columns 0
  // to 13 are read.
  const int64_t x0 = std::max<int64_t>(0, px - r), x1 = std::min(lastX, px + r);
  const int64_t y0 = std::max<int64_t>(0, py - r), y1 = std::min(lastY, py + r);
  // Only a picture with no pixels (lastX or lastY below 0) leaves the window empty.
  if (x0 > x1 || y0 > y1) return false;
  // Moves the window into texture coordinates by the source rectangle's corner; right and bottom
  // are exclusive, hence the + 1.
  const gfx::Rect window{static_cast<int32_t>(src.left + x0), static_cast<int32_t>(src.top + y0),
                         static_cast<int32_t>(src.left + x1 + 1),
                         static_cast<int32_t>(src.top + y1 + 1)};
  const gfx::LockedRect locked = texture->LockRect(window);
  if (locked.bits == nullptr) return failed();
  const PixelLayout layout = LayoutOf(desc.format);
  const auto limit = static_cast<uint32_t>(threshold);
  for (int64_t cx = x0; cx <= x1; ++cx) {
    for (int64_t cy = y0; cy <= y1; ++cy) {
      // The locked bits begin at the window's corner, so offsets are taken from x0 and y0; rows
      // step by the pitch, not by width times bytes.
      const uint8_t* at = locked.bits + (cy - y0) * locked.pitch + (cx - x0) * layout.bytes;
      const uint32_t alpha = layout.alpha(ReadPixel(at, layout.bytes));
      // A negative threshold accepts any pixel in the window. Otherwise alpha must exceed the
      // threshold, so the default of 102 needs a 4-bit alpha of at least 7 (119). The first hit
      // unlocks the texture and returns.
      if (threshold < 0 || alpha > limit) {
        texture->UnlockRect();
        return true;
      }
    }
  }
  texture->UnlockRect();
  return false;
}

namespace {

// The arguments are point x and y, then left, top, width and height. The edges are inclusive, so
// left 10 with width 5 covers x from 10 through 15.
int InsideRect(TMainForm&, lua_State* L) {
  ScriptArgs args(L);
  // In 64 bits, so a far edge beyond the 32-bit range does not wrap.
  const int64_t px = args.Integer(1), py = args.Integer(2);
  const int64_t left = args.Integer(3), top = args.Integer(4);
  const int64_t right = left + args.Integer(5), bottom = top + args.Integer(6);
  PushBoolean(L, left <= px && px <= right && top <= py && py <= bottom);
  return 1;
}

// A point beyond the 32-bit range is as far outside any picture as the
// nearest 32-bit value.
int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The arguments are the picture name, the picture's x and y, the point's x and y, then the radius
// (default 10) and the threshold (default 102), both rounded half to even. With the picture at
// (100, 50) and the point at (130, 70), pixel (30, 20) is tested.
int InsidePicture(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  const auto radius = static_cast<int32_t>(RoundHalfEven(args.Number(6, 10)));
  const auto threshold = static_cast<int32_t>(RoundHalfEven(args.Number(7, 102)));
  PushBoolean(
      L, GetAlphaFromSurf(form.Engine.get(), args.String(1),
                          Saturate(int64_t{args.Integer(4)} - args.Integer(2)),
                          Saturate(int64_t{args.Integer(5)} - args.Integer(3)), radius, threshold));
  return 1;
}

// A name the engine does not hold measures 0 x 0.
int GetPictureSize(TMainForm& form, lua_State* L) {
  ZunSize size;
  if (form.Engine) form.Engine->GetSurfaceSize(ScriptArgs(L).String(1), size);
  PushNumber(L, size.width);
  PushNumber(L, size.height);
  return 2;
}

// The point list text is parsed by StrToPoints, and the centre's X and Y are returned as two
// numbers.
int GetMassCenter(TMainForm&, lua_State* L) {
  TPoints points;
  StrToPoints(ScriptArgs(L).String(1), points);
  const TPoint center = MassCenter(points);
  PushNumber(L, center.X);
  PushNumber(L, center.Y);
  return 2;
}

int GetPictureWidth(TMainForm&, lua_State* L) {
  PushBoolean(L, false);
  PushNumber(L, 0);
  return 2;
}

int SetPictureWidth(TMainForm&, lua_State* L) {
  PushBoolean(L, false);
  return 1;
}

const ScriptMethod kHitTestMethods[] = {
    {"InsideRect", ScriptCall<&InsideRect>},
    {"InsidePicture", ScriptCall<&InsidePicture>},
    {"GetPictureSize", ScriptCall<&GetPictureSize>},
    {"GetMassCenter", ScriptCall<&GetMassCenter>},
    {"GetPictureWidth", ScriptCall<&GetPictureWidth>},
    {"SetPictureWidth", ScriptCall<&SetPictureWidth>},
};

}  // namespace

ScriptMethodTable HitTestScriptMethods() { return kHitTestMethods; }
