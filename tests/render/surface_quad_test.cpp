/*
 * Checks SurfaceQuad, which turns a surface record, its texture's size and an optional clip
 * rectangle into four vertices in strip order. The first suite compares each vertex's position,
 * its texture coordinates (written as texels over the 256 x 128 texture), z of 1 and the packed
 * colour. It covers upright, turned, clipped and font surfaces. The second suite checks only how
 * alpha and the colour bytes, scaled by the colour power, are packed into the diffuse value.
 */
#include "render/surface_quad.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace {

// Texel expectations are divided by these, so they must match the texture size passed to
// SurfaceQuad.
constexpr float kTextureWidth = 256;
constexpr float kTextureHeight = 128;

// Bytes 0, 1 and 2 of a 0xRRGGBB colour, as the engine keeps them.
std::array<uint8_t, 3> BytesOf(int32_t color) {
  // 0x123456 gives {0x56, 0x34, 0x12}: the lowest byte comes first.
  const auto c = static_cast<uint32_t>(color);
  return {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16)};
}

// A surface of the 256 x 128 texture; the upright one shows the 64 x 32
// texels at (10, 20), the turned one the 32 x 64 texels there.
struct SurfaceSpec {
  std::string name = "pic";
  // 64 x 32 texels starting at (10, 20).
  gfx::Rect source{10, 20, 74, 52};
  bool rotated = false;
  double screenScaleX = 1, screenScaleY = 1;
  uint8_t alpha = 255;
  int32_t color = 0xFFFFFF;
  uint8_t colorPower = 0;
};

using Corners = std::array<std::array<float, 2>, 4>;  // in strip order

struct QuadCase {
  const char* what;
  SurfaceSpec surface;
  std::optional<gfx::Rect> clip;
  Corners positions;
  Corners texels;  // texture coordinates times the texture's size
  // Alpha 255 over white with no colour power.
  uint32_t diffuse = 0xFFFFFFFF;
};

// gtest prints a failing case by its description.
void PrintTo(const QuadCase& c, std::ostream* os) { *os << c.what; }

class SurfaceQuadTest : public ::testing::TestWithParam<QuadCase> {};

TEST_P(SurfaceQuadTest, PositionsTexelsAndColour) {
  const QuadCase& c = GetParam();
  TZunSurface surface;
  surface.Name = c.surface.name;
  surface.SrcRect = c.surface.source;
  surface.Rotated = c.surface.rotated;
  surface.ScreenScaleX = c.surface.screenScaleX;
  surface.ScreenScaleY = c.surface.screenScaleY;
  surface.Alpha = c.surface.alpha;
  surface.ColorBytes = BytesOf(c.surface.color);
  surface.ColorPower = c.surface.colorPower;

  const std::array<gfx::Vertex, 4> quad = SurfaceQuad(surface, 256, 128, c.clip);
  for (size_t i = 0; i < quad.size(); ++i) {
    SCOPED_TRACE("vertex " + std::to_string(i));
    EXPECT_EQ(quad[i].x, c.positions[i][0]);
    EXPECT_EQ(quad[i].y, c.positions[i][1]);
    EXPECT_EQ(quad[i].z, 1.0f);
    EXPECT_EQ(quad[i].u, c.texels[i][0] / kTextureWidth);
    EXPECT_EQ(quad[i].v, c.texels[i][1] / kTextureHeight);
    EXPECT_EQ(quad[i].diffuse, c.diffuse);
  }
}

// 32 texels wide and 64 high in the texture; turned, it is shown 64 wide and 32 high. Screen
// across runs down the texture and screen down runs leftward, so vertex 0 at (0, 0) takes texel
// (42 - 0.5, 20 + 0.5).
const SurfaceSpec kTurned{.source = {10, 20, 42, 84}, .rotated = true};
const gfx::Rect kFontClip{0, 0, 10, 10};
// The source starts at (0, 0), so in the font cases the texels equal the positions. The two font
// names used below are treated apart only when clipped. Without a screen scale, one keeps its far
// edges on the clip (10 rather than 9.5), and the other starts at 0 and ends at 10.5. With a
// horizontal scale of 2 or a vertical one of 1.5, both move every edge back by half, to -0.5 ..
// 9.5. Other names keep the usual inset.
SurfaceSpec Font(const char* name, double screenScaleX = 1, double screenScaleY = 1) {
  return {.name = name,
          .source = {0, 0, 64, 32},
          .screenScaleX = screenScaleX,
          .screenScaleY = screenScaleY};
}

// Upright and unclipped, 64 x 32 gives positions 0.5 .. 63.5 and 0.5 .. 31.5, with texels 10.5 ..
// 73.5 and 20.5 .. 51.5. Clip 10, 0, 20, 5 gives a 10 x 5 quad at the origin, its texels offset by
// the source corner: 20.5 .. 29.5 across and 20.5 .. 24.5 down.
INSTANTIATE_TEST_SUITE_P(
    Cases, SurfaceQuadTest,
    ::testing::Values(QuadCase{"whole picture inset by half a pixel and half a texel",
                               {},
                               std::nullopt,
                               {{{0.5f, 0.5f}, {0.5f, 31.5f}, {63.5f, 0.5f}, {63.5f, 31.5f}}},
                               {{{10.5f, 20.5f}, {10.5f, 51.5f}, {73.5f, 20.5f}, {73.5f, 51.5f}}}},
                      QuadCase{"clipped to a part",
                               {},
                               gfx::Rect{10, 0, 20, 5},
                               {{{0.5f, 0.5f}, {0.5f, 4.5f}, {9.5f, 0.5f}, {9.5f, 4.5f}}},
                               {{{20.5f, 20.5f}, {20.5f, 24.5f}, {29.5f, 20.5f}, {29.5f, 24.5f}}}},
                      // Shown 64 wide and 32 high; only the texels are inset.
                      QuadCase{"turned a quarter in its texture",
                               kTurned,
                               std::nullopt,
                               {{{0, 0}, {0, 32}, {64, 0}, {64, 32}}},
                               {{{41.5f, 20.5f}, {10.5f, 20.5f}, {41.5f, 83.5f}, {10.5f, 83.5f}}}},
                      // Texels 10 - 2 .. 10 + 6 - 4 across and 20 + 3 .. 20 + 9 down.
                      QuadCase{"turned and clipped",
                               kTurned,
                               gfx::Rect{3, 2, 9, 6},
                               {{{0, 0}, {0, 4}, {6, 0}, {6, 4}}},
                               {{{11.5f, 23.5f}, {8.5f, 23.5f}, {11.5f, 28.5f}, {8.5f, 28.5f}}}},
                      QuadCase{"clipped Gentium keeps its far edges",
                               Font("GentiumBasic29.png"),
                               kFontClip,
                               {{{0.5f, 0.5f}, {0.5f, 10}, {10, 0.5f}, {10, 10}}},
                               {{{0.5f, 0.5f}, {0.5f, 10}, {10, 0.5f}, {10, 10}}}},
                      QuadCase{"clipped Book Antiqua moves its far edges out",
                               Font("ZunBookAntiqua23.png"),
                               kFontClip,
                               {{{0, 0}, {0, 10.5f}, {10.5f, 0}, {10.5f, 10.5f}}},
                               {{{0, 0}, {0, 10.5f}, {10.5f, 0}, {10.5f, 10.5f}}}},
                      QuadCase{"clipped font at a screen scale moves every edge back",
                               Font("GentiumBasic29.png", 2),
                               kFontClip,
                               {{{-0.5f, -0.5f}, {-0.5f, 9.5f}, {9.5f, -0.5f}, {9.5f, 9.5f}}},
                               {{{-0.5f, -0.5f}, {-0.5f, 9.5f}, {9.5f, -0.5f}, {9.5f, 9.5f}}}},
                      QuadCase{"clipped Book Antiqua at a vertical screen scale",
                               Font("ZunBookAntiqua23.png", 1, 1.5),
                               kFontClip,
                               {{{-0.5f, -0.5f}, {-0.5f, 9.5f}, {9.5f, -0.5f}, {9.5f, 9.5f}}},
                               {{{-0.5f, -0.5f}, {-0.5f, 9.5f}, {9.5f, -0.5f}, {9.5f, 9.5f}}}},
                      QuadCase{"font without a clip keeps the usual inset",
                               Font("GentiumBasic29.png", 2),
                               std::nullopt,
                               {{{0.5f, 0.5f}, {0.5f, 31.5f}, {63.5f, 0.5f}, {63.5f, 31.5f}}},
                               {{{0.5f, 0.5f}, {0.5f, 31.5f}, {63.5f, 0.5f}, {63.5f, 31.5f}}}},
                      QuadCase{"other names keep the usual inset when clipped",
                               Font("Other.png", 2),
                               kFontClip,
                               {{{0.5f, 0.5f}, {0.5f, 9.5f}, {9.5f, 0.5f}, {9.5f, 9.5f}}},
                               {{{0.5f, 0.5f}, {0.5f, 9.5f}, {9.5f, 0.5f}, {9.5f, 9.5f}}}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so every other character of the
      // description becomes one. The cast keeps isalnum's argument in the unsigned char range.
      std::string name = info.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// The expected diffuse holds alpha in the top byte, then colour bytes 2, 1 and 0.
struct ColourCase {
  bool rotated;
  int32_t color;
  uint8_t colorPower;
  uint8_t alpha;
  uint32_t diffuse;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
  *os << std::hex << "colour 0x" << c.color << std::dec << " power " << int{c.colorPower}
      << (c.rotated ? " turned" : " upright");
}

class SurfaceQuadColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(SurfaceQuadColourTest, BytesStayInPlaceScaledByThePower) {
  const ColourCase& c = GetParam();
  TZunSurface surface;
  surface.SrcRect = {0, 0, 8, 8};
  surface.Rotated = c.rotated;
  surface.Alpha = c.alpha;
  surface.ColorBytes = BytesOf(c.color);
  surface.ColorPower = c.colorPower;
  // All four vertices carry the same diffuse value.
  for (const gfx::Vertex& v : SurfaceQuad(surface, 8, 8, std::nullopt))
    EXPECT_EQ(v.diffuse, c.diffuse);
}

// Power 0 leaves the bytes unscaled, so 0x123456 at alpha 128 gives 0x80123456. 0x7F times 100 /
// 255 is 49.8, packed as 0x32 upright and 0x31 turned. For 0x01FF80 at power 1, 0x80 gives 0.50,
// which rounds to 1; 0xFF gives 1 and 0x01 gives 0. With alpha 7 unscaled, that packs to
// 0x07000101.
INSTANTIATE_TEST_SUITE_P(Cases, SurfaceQuadColourTest,
                         ::testing::Values(ColourCase{false, 0xFFFFFF, 0, 255, 0xFFFFFFFF},
                                           ColourCase{false, 0x123456, 0, 128, 0x80123456},
                                           // byte x power / 255: rounded when upright,
                                           ColourCase{false, 0xFF0000, 128, 255, 0xFF800000},
                                           ColourCase{false, 0x7F7F7F, 100, 255, 0xFF323232},
                                           // truncated when turned.
                                           ColourCase{true, 0x7F7F7F, 100, 255, 0xFF313131},
                                           ColourCase{true, 0xFF0000, 128, 255, 0xFF800000},
                                           ColourCase{false, 0x01FF80, 1, 7, 0x07000101}));

}  // namespace
