/*
 * Script methods that draw pictures, text, lines, polygons and triangles and that open and close
 * transform groups. DrawPicture reads its arguments as key and value pairs into DrawPictureArgs.
 * ResolveDrawPicture turns them into an EngineDrawCall using the current group's offset, scale and
 * alpha and the duplicate records of form.Pictures, and the engine draws it. Lines and triangles
 * pass their coordinates through GroupedX and GroupedY, so the state GroupBegin and GroupEnd leave
 * in form.Groups shapes every later draw.
 */
#include "services/drawing_services.h"

#include <algorithm>
#include <numbers>
#include <string>

#include "app/game_time.h"
#include "app/main_form.h"
#include "render/zun_surface_engine.h"
#include "script/script_args.h"
#include "services/script_tables.h"
#include "support/ascii_text.h"
#include "support/log.h"
#include "support/number_text.h"
#include "support/string_helpers.h"

namespace {

enum class Key {
  Other,
  Src,
  X,
  Y,
  Alpha,
  Color,
  ColorPower,
  OutputMode,
  Angle,
  ScaleX,
  ScaleY,
  TransX,
  TransY,
  Filter,
  Rect,
  Splash
};

// The first letter narrows the candidates, so a pair costs one or two
// comparisons.
Key KeyOf(std::string_view key) {
  // A nil or missing key reads as empty and so as Other; matching ignores ASCII case, so "SRC" and
  // "ScaleX" are recognised.
  if (key.empty()) return Key::Other;
  switch (LowerAsciiChar(key[0])) {
    case 's':
      if (EqualsIgnoringAsciiCase(key, "src")) return Key::Src;
      if (EqualsIgnoringAsciiCase(key, "scalex")) return Key::ScaleX;
      if (EqualsIgnoringAsciiCase(key, "scaley")) return Key::ScaleY;
      if (EqualsIgnoringAsciiCase(key, "splash")) return Key::Splash;
      return Key::Other;
    case 'x':
      return EqualsIgnoringAsciiCase(key, "x") ? Key::X : Key::Other;
    case 'y':
      return EqualsIgnoringAsciiCase(key, "y") ? Key::Y : Key::Other;
    case 'a':
      if (EqualsIgnoringAsciiCase(key, "alpha")) return Key::Alpha;
      return EqualsIgnoringAsciiCase(key, "angle") ? Key::Angle : Key::Other;
    case 'c':
      if (EqualsIgnoringAsciiCase(key, "color")) return Key::Color;
      return EqualsIgnoringAsciiCase(key, "colorpower") ? Key::ColorPower : Key::Other;
    case 'o':
      return EqualsIgnoringAsciiCase(key, "outputmode") ? Key::OutputMode : Key::Other;
    case 't':
      if (EqualsIgnoringAsciiCase(key, "transx")) return Key::TransX;
      return EqualsIgnoringAsciiCase(key, "transy") ? Key::TransY : Key::Other;
    case 'f':
      return EqualsIgnoringAsciiCase(key, "filter") ? Key::Filter : Key::Other;
    case 'r':
      return EqualsIgnoringAsciiCase(key, "rect") ? Key::Rect : Key::Other;
    default:
      return Key::Other;
  }
}

// Positions beyond the arguments read as nil, without touching the stack.
class PairReader {
 public:
  explicit PairReader(lua_State* L) : L_(L), top_(lua51.lua_gettop(L)) {}
  int Top() const { return top_; }
  std::string_view Text(int k) const {
    if (k > top_) return {};
    size_t length = 0;
    // lua_tolstring turns a number into its text in place; nil, a boolean or a table gives null
    // and so an empty view.
    const char* text = lua51.lua_tolstring(L_, k, &length);
    return text != nullptr ? std::string_view(text, length) : std::string_view();
  }
  double Number(int k) const { return k > top_ ? 0.0 : lua51.lua_tonumber(L_, k); }
  int64_t Rounded(int k) const { return RoundHalfEven(Number(k)); }
  // Keeps the low eight bits: 300 becomes 44 and -1 becomes 255.
  uint8_t LowByte(int k) const { return static_cast<uint8_t>(Rounded(k) & 0xFF); }
  // Lua truthiness: only nil and false are false, so 0 and "" read as true.
  bool Boolean(int k) const { return k <= top_ && lua51.lua_toboolean(L_, k) != 0; }

 private:
  lua_State* L_;
  int top_;
};

// The surface a picture name draws: its own, or for a duplicate the one of
// the record it was copied from. Duplicates only ever follow the block's
// records and never take a name already in the table, so the first record
// of a name is a duplicate exactly when a record of the duplicate tail has
// that name; scanning the tail alone spares every draw a walk through the
// whole table.
std::string_view DrawnName(const TPictureTable& pictures, std::string_view name) {
  // Example: with A and B as block records (SourceIndex negative) followed by C copied from A
  // (SourceIndex 0), "C" draws A's surface, while a lookup of "B" stops at B and draws B itself.
  for (size_t i = pictures.size(); i-- > 0 && pictures[i].SourceIndex >= 0;) {
    const tTexSurface& duplicate = pictures[i];
    if (duplicate.Name != name) continue;
    const auto source = static_cast<size_t>(duplicate.SourceIndex);
    // An index past the table's end falls back to the name itself.
    return source < pictures.size() ? std::string_view(pictures[source].Name) : name;
  }
  return name;
}

}  // namespace

DrawPictureArgs ReadDrawPictureArgs(lua_State* L) {
  const PairReader pairs(L);
  DrawPictureArgs a;
  // Keys sit at odd positions with their values right after: ("src", "ball", "x", 10) sets src and
  // x; a trailing key without a value reads nil, giving empty, 0 or false.
  for (int i = 1; i <= pairs.Top(); i += 2) {
    const int v = i + 1;
    switch (KeyOf(pairs.Text(i))) {
      case Key::Src:
        a.src = pairs.Text(v);
        break;
      case Key::X:
        a.x = pairs.Number(v);
        break;
      case Key::Y:
        a.y = pairs.Number(v);
        break;
      case Key::Alpha:
        a.alpha = pairs.LowByte(v);
        break;
      case Key::Color:
        // Only the low 32 bits of the rounded value are kept and read as signed, so 0xFFFFFFFF
        // arrives as -1.
        a.color = static_cast<int32_t>(static_cast<uint32_t>(pairs.Rounded(v)));
        break;
      case Key::ColorPower:
        a.colorPower = pairs.LowByte(v);
        // So the field never holds 255: both 255 and -1 end as 254.
        if (a.colorPower == 255) a.colorPower = 254;
        break;
      case Key::OutputMode:
        a.outputMode = pairs.LowByte(v);
        break;
      case Key::Angle:
        a.angle = pairs.Number(v);
        break;
      case Key::ScaleX:
        a.scaleX = pairs.Number(v);
        break;
      case Key::ScaleY:
        a.scaleY = pairs.Number(v);
        break;
      case Key::TransX:
        a.transX = pairs.Number(v);
        break;
      case Key::TransY:
        a.transY = pairs.Number(v);
        break;
      case Key::Filter:
        a.filter = pairs.Boolean(v);
        break;
      case Key::Splash:
        a.splash = pairs.Boolean(v);
        break;
      case Key::Rect:
        a.rect = gfx::Rect{
            static_cast<int32_t>(pairs.Rounded(v)), static_cast<int32_t>(pairs.Rounded(v + 1)),
            static_cast<int32_t>(pairs.Rounded(v + 2)), static_cast<int32_t>(pairs.Rounded(v + 3))};
        // With "rect" at i, its values fill v to v + 3; this step and the loop's own step of two
        // land on the next key at i + 5.
        i += 3;  // four values
        break;
      case Key::Other:
        // "dest", "bump" and unknown keys take their value with them unread.
        break;
    }
  }
  return a;
}

bool ResolveDrawPicture(const TMainForm& form, const DrawPictureArgs& args, EngineDrawCall& call) {
  // Nothing is drawn when the picture is fully transparent or unnamed.
  if (args.alpha == 0 || args.src.empty()) return false;
  const TransformGroups& group = form.Groups;

  call.name = DrawnName(form.Pictures, args.src);

  call.screenScaleX = group.GroupScaleX;
  call.screenScaleY = group.GroupScaleY;
  // A splash picture is stretched to the design size of the current mode: an 800 by 600 design
  // over a 400 by 300 texture gives scales of 2 and 2. An unknown texture keeps the group's scale.
  if (args.splash && form.Engine) {
    const TZunSurfaceEngine3D& engine = *form.Engine;
    const int32_t texture = engine.FindTexture(call.name);
    if (texture >= 0) {
      const TTexture& t = engine.Textures[static_cast<size_t>(texture)];
      const ZunSize screen =
          engine.FullScreen ? engine.FullScreenDesignSize : engine.WindowedDesignSize;
      // A texture that has never been loaded has no size to stretch from.
      if (t.Width > 0 && t.Height > 0) {
        call.screenScaleX = static_cast<double>(screen.width) / t.Width;
        call.screenScaleY = static_cast<double>(screen.height) / t.Height;
      }
    }
  }

  // The picture's alpha is scaled by the group's: 200 under a GroupAlpha of 0.5 gives 100.
  call.alpha = static_cast<uint8_t>(RoundHalfEven(args.alpha * group.GroupAlpha) & 0xFF);
  call.x = args.x;
  call.y = args.y;
  // Converted to degrees: pi / 2 becomes 90.
  call.angle = args.angle * 180.0 / std::numbers::pi;
  call.scaleX = args.scaleX;
  call.scaleY = args.scaleY;
  call.color = args.color;
  call.colorPower = args.colorPower;
  call.outputMode = args.outputMode;
  call.rect = args.rect;
  call.offsetX = group.GroupX;
  call.offsetY = group.GroupY;
  call.pivotX = args.transX;
  call.pivotY = args.transY;
  // Filtering is forced on for any scaled or rotated picture, whatever the filter key says.
  call.filter = args.filter || args.scaleX != 1 || args.scaleY != 1 || args.angle != 0;
  return true;
}

// The low byte of colorRef is red, the next green, the next blue; they move into ARGB order under
// the clamped alpha, so 0x0000FF with alpha 128 gives 0x80FF0000, and an alpha of 300 becomes 255.
uint32_t TextColorToArgb(int32_t colorRef, int32_t alpha) {
  const auto ref = static_cast<uint32_t>(colorRef);
  const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
  const uint32_t red = ref & 0xFF, green = (ref >> 8) & 0xFF, blue = (ref >> 16) & 0xFF;
  return a << 24 | red << 16 | green << 8 | blue;
}

namespace {

// Group scale first, then offset: x = 10 with GroupScaleX 2 and GroupX 5 gives 25.
double GroupedX(const TMainForm& form, double x) {
  return x * form.Groups.GroupScaleX + form.Groups.GroupX;
}
double GroupedY(const TMainForm& form, double y) {
  return y * form.Groups.GroupScaleY + form.Groups.GroupY;
}

int DrawPicture(TMainForm& form, lua_State* L) {
  // Stamped by the first picture draw and kept from then on.
  if (form.ShowTitleTime == 0) {
    form.ShowTitleTime = ElapsedTime();
    AddHint("ShowTitleTime start");
  }
  const DrawPictureArgs args = ReadDrawPictureArgs(L);
  EngineDrawCall call;
  if (!form.Engine || !ResolveDrawPicture(form, args, call)) return 0;
  TZunSurfaceEngine3D& engine = *form.Engine;
  engine.Draw(call.name, call.alpha, call.x, call.y, call.angle, call.scaleX, call.scaleY,
              call.color, call.colorPower, call.outputMode, call.rect, call.offsetX, call.offsetY,
              call.screenScaleX, call.screenScaleY, call.pivotX, call.pivotY, call.filter);
  // Collects each texture that drawn pictures use, once, in order of first use.
  if (form.ShowDebugInfo) {
    const int32_t surface = engine.FindSurface(call.name);
    if (surface >= 0) {
      const int32_t texture = engine.Surfaces[static_cast<size_t>(surface)].TextureIndex;
      std::vector<int32_t>& used = form.UsedTextures;
      if (std::find(used.begin(), used.end(), texture) == used.end()) used.push_back(texture);
    }
  }
  return 0;
}

int DrawText(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  if (!form.Engine) return 0;
  // With no colour or alpha given the text is 0xFFFFFF at 255, opaque white.
  const uint32_t color = TextColorToArgb(args.Integer(4, 0xFFFFFF), args.Integer(5, 255));
  form.Engine->RenderText(args.String(1), form.Engine->Font.get(), args.Integer(2), args.Integer(3),
                          color);
  return 0;
}

int OutTextXY(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  if (!form.Engine) return 0;
  form.Engine->RenderText(args.String(1), form.Engine->Font.get(), args.Integer(2), args.Integer(3),
                          0xFFFFFFFF);
  return 0;
}

void GroupedLine(TMainForm& form, uint8_t alpha, int32_t color, double x1, double y1, double x2,
                 double y2, bool filled) {
  form.Engine->RenderLine(alpha, color, GroupedX(form, x1), GroupedY(form, y1), GroupedX(form, x2),
                          GroupedY(form, y2), filled);
}

int DrawLine(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  if (!form.Engine) return 0;
  // Arguments: x1, y1, x2, y2, colour (default 255), alpha (low byte, default 255), filled.
  GroupedLine(form, static_cast<uint8_t>(args.Integer(6, 255) & 0xFF), args.Integer(5, 255),
              args.Number(1), args.Number(2), args.Number(3), args.Number(4), args.Boolean(7));
  return 0;
}

int DrawPoligon(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  if (!form.Engine) return 0;
  TPoints points;
  StrToPoints(args.String(1), points);
  // Fewer than two points draw nothing; n points draw n - 1 edges and then a closing edge from the
  // first to the last, so two points draw the same segment twice.
  if (points.size() < 2) return 0;
  const int32_t color = args.Integer(2, 255);
  for (size_t k = 0; k + 1 < points.size(); ++k)
    GroupedLine(form, 255, color, points[k].X, points[k].Y, points[k + 1].X, points[k + 1].Y,
                false);
  GroupedLine(form, 255, color, points.front().X, points.front().Y, points.back().X,
              points.back().Y, false);
  return 0;
}

int DrawTriangle(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  if (!form.Engine) return 0;
  const int32_t color1 = args.Integer(7, 255);
  const uint8_t alpha1 = static_cast<uint8_t>(args.Integer(8, 255) & 0xFF);
  // Only a call with at least twenty arguments is textured: the texture name is argument 14 and
  // the six texture coordinates are 15 to 20; otherwise the name is empty and they are 0.
  const bool textured = args.Count() >= 20;
  const std::string texture = textured ? args.String(14) : std::string();
  auto uv = [&](int k) { return textured ? args.Number(k) : 0.0; };
  // Vertices two and three take colours from arguments 10 and 12 and alphas from 11 and 13, each
  // defaulting to the first vertex's.
  form.Engine->RenderTriangle(
      alpha1, color1, GroupedX(form, args.Number(1)), GroupedY(form, args.Number(2)),
      GroupedX(form, args.Number(3)), GroupedY(form, args.Number(4)),
      GroupedX(form, args.Number(5)), GroupedY(form, args.Number(6)), args.Boolean(9),
      static_cast<uint8_t>(args.Integer(11, alpha1) & 0xFF),
      static_cast<uint8_t>(args.Integer(13, alpha1) & 0xFF), args.Integer(10, color1),
      args.Integer(12, color1), texture, uv(15), uv(16), uv(17), uv(18), uv(19), uv(20));
  return 0;
}

int GroupBegin(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  TransformGroups::Values values;
  // Arguments 2 to 6 fill x, y, scaleX, scaleY and alpha in that order; a missing one stays empty,
  // so GroupBegin("g", 10, 20) sets only x and y.
  std::optional<double>* slots[] = {&values.x, &values.y, &values.scaleX, &values.scaleY,
                                    &values.alpha};
  for (int k = 2; k <= 6; ++k)
    if (args.Count() >= k) *slots[k - 2] = args.Number(k);
  form.Groups.Begin(args.String(1), values, form.MouseX, form.MouseY);
  return 0;
}

int GroupEnd(TMainForm& form, lua_State* L) {
  form.Groups.End(ScriptArgs(L).String(1));
  return 0;
}

// The globals are registered in the order of this table.
const ScriptMethod kDrawingMethods[] = {
    {"DrawPicture", ScriptCall<&DrawPicture>}, {"DrawText", ScriptCall<&DrawText>},
    {"OutTextXY", ScriptCall<&OutTextXY>},     {"DrawLine", ScriptCall<&DrawLine>},
    {"DrawPoligon", ScriptCall<&DrawPoligon>}, {"DrawTriangle", ScriptCall<&DrawTriangle>},
    {"GroupBegin", ScriptCall<&GroupBegin>},   {"GroupEnd", ScriptCall<&GroupEnd>},
};

}  // namespace

ScriptMethodTable DrawingScriptMethods() { return kDrawingMethods; }
