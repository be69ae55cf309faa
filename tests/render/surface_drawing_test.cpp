/*
 * Tests how TZunSurfaceEngine3D turns drawing calls into device calls, using the recording device
 * to capture each call as a string and, at every DrawPrimitive, the vertices and render state of
 * that moment. Surface draws are checked for their call sequence, quad corners, texture
 * coordinates, placement, clipping, turned pictures, colour, blending and filtering; lines,
 * rectangles, triangles and text follow. Every test starts from a windowed engine holding the
 * surface "pic", with the call log cleared so only the test's own calls are counted.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

// Defaults that leave the picture untouched: opaque, unturned, unscaled, white with no colour
// power, output mode 0, unclipped and unfiltered. A pivot of -1 selects the default pivot, the
// picture's centre in the placement cases below, while 0 pivots about the top-left corner.
struct DrawArgs {
  uint8_t alpha = 255;
  double x = 0, y = 0, angle = 0, scaleX = 1, scaleY = 1;
  int32_t color = 0xFFFFFF;
  uint8_t colorPower = 0, outputMode = 0;
  std::optional<gfx::Rect> clip = std::nullopt;
  double offsetX = 0, offsetY = 0, screenX = 1, screenY = 1, pivotX = -1, pivotY = -1;
  bool filter = false;
};

using Positions = std::vector<std::array<float, 2>>;
using UVs = std::vector<std::array<float, 2>>;

// "pic" is the 64 x 32 picture at (10, 20) of the 256 x 128 texture "atlas.png".
class DrawTest : public EngineTest {
 protected:
  // Creating the surface records calls of its own, so the log is cleared again after it; the rect
  // {10, 20, 74, 52} gives the 64 x 32 picture at (10, 20).
  void SetUp() override {
    EngineTest::SetUp();
    ReadyEngine();
    TextureA("atlas.png", 256, 128);
    Surface("pic", "atlas.png", {10, 20, 74, 52});
    device().ClearCalls();
  }

  // Passes the fields in the engine's positional order, so each test names only what differs from
  // the defaults.
  void Draw(const std::string& name, const DrawArgs& a = {}) {
    engine->Draw(name, a.alpha, a.x, a.y, a.angle, a.scaleX, a.scaleY, a.color, a.colorPower,
                 a.outputMode, a.clip, a.offsetX, a.offsetY, a.screenX, a.screenY, a.pivotX,
                 a.pivotY, a.filter);
  }
  // The capture of the latest DrawPrimitive; only used after a draw has been recorded.
  const RecordingDevice::Draw& LastDraw() { return device().draws.back(); }
  static UVs TexCoords(const RecordingDevice::Draw& draw) {
    UVs out;
    for (const gfx::Vertex& v : draw.vertices) out.push_back({v.u, v.v});
    return out;
  }
  // Positions pass through the world matrix in float, so they are compared within 1e-3; the size
  // is asserted first so the loop never indexes past either list.
  static void ExpectNear(const Positions& actual, const Positions& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
      EXPECT_NEAR(actual[i][0], expected[i][0], 1e-3) << "vertex " << i;
      EXPECT_NEAR(actual[i][1], expected[i][1], 1e-3) << "vertex " << i;
    }
  }
};

// The buffer is locked and rewritten before any state is set, and after DrawPrimitive the draw
// switches blending off, puts ColorArg1 back to Texture and resets the world transform, so the
// next draw starts from the same state. The line and triangle sequences below use the same FVF
// 0x142 and 24-byte stride.
TEST_F(DrawTest, PictureDrawIssuesTheFixedCallSequence) {
  Draw("pic", {.x = 100, .y = 50});
  const std::string vb = VbOf("pic");
  const std::string tex = TexOf("atlas.png");
  EXPECT_EQ(device().calls, (std::vector<std::string>{
                                "Lock(" + vb + ")",
                                "Unlock(" + vb + ")",
                                "SetTransform(World)",
                                "SetTexture(0, " + tex + ")",
                                "SetRenderState(Lighting, 0)",
                                "SetFVF(0x142)",
                                "SetStreamSource(0, " + vb + ", 0, 24)",
                                "SetRenderState(AlphaBlendEnable, 1)",
                                "SetRenderState(SrcBlend, SrcAlpha)",
                                "SetRenderState(DestBlend, InvSrcAlpha)",
                                "SetTextureStageState(0, ColorArg1, Texture)",
                                "SetTextureStageState(0, ColorArg2, Diffuse)",
                                "SetTextureStageState(0, ColorOp, Modulate)",
                                "SetTextureStageState(0, AlphaOp, Modulate)",
                                "SetSamplerState(0, MagFilter, None)",
                                "SetSamplerState(0, MinFilter, None)",
                                "DrawPrimitive(TriangleStrip, 0, 2)",
                                "SetRenderState(AlphaBlendEnable, 0)",
                                "SetTextureStageState(0, ColorArg1, Texture)",
                                "SetTransform(World)",
                            }));
  // What the draw leaves behind for the next one.
  const auto& state = device().state();
  // state() is the device after the whole sequence, while LastDraw().state is the snapshot at
  // DrawPrimitive, so blending reads 0 here and 1 in the snapshot.
  EXPECT_EQ(state.Get(gfx::RenderState::AlphaBlendEnable), 0u);
  // Zeroed by value-initialisation with the diagonal set to 1, so memcmp can compare every element
  // exactly.
  gfx::Matrix identity{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1;
  EXPECT_EQ(0, std::memcmp(&state.Get(gfx::TransformType::World), &identity, sizeof identity));
  EXPECT_EQ(LastDraw().texture, tex);
  EXPECT_EQ(LastDraw().state.Get(gfx::RenderState::AlphaBlendEnable), 1u);
}

// For the 64 x 32 picture at X = 100 the corners sit half a texel inside both ends: 100 + 0.5 =
// 100.5 and 100 + 64 - 0.5 = 163.5; the texture coordinates likewise run from (10 + 0.5) / 256 to
// (74 - 0.5) / 256. Vertex order is top-left, bottom-left, top-right, bottom-right for the strip.
TEST_F(DrawTest, DefaultQuadCoversThePictureWithHalfTexelInset) {
  Draw("pic", {.x = 100, .y = 50});
  ExpectNear(LastDraw().WorldPositions(),
             {{100.5f, 50.5f}, {100.5f, 81.5f}, {163.5f, 50.5f}, {163.5f, 81.5f}});
  EXPECT_EQ(TexCoords(LastDraw()), (UVs{{10.5f / 256, 20.5f / 128},
                                        {10.5f / 256, 51.5f / 128},
                                        {73.5f / 256, 20.5f / 128},
                                        {73.5f / 256, 51.5f / 128}}));
  for (const gfx::Vertex& v : LastDraw().vertices) {
    EXPECT_EQ(v.z, 1.0f);
    EXPECT_EQ(v.diffuse, 0xFFFFFFFFu);
  }
  const gfx::Matrix& world = LastDraw().state.Get(gfx::TransformType::World);
  EXPECT_EQ(world.m[2][2], 0.0f);  // flattened to z = 0
  // The vertices stay relative to the picture and the world translation carries X and Y, which is
  // why the positions above include 100 and 50.
  EXPECT_EQ(world.m[3][0], 100.0f);
  EXPECT_EQ(world.m[3][1], 50.0f);
}

struct PlacementCase {
  const char* what;
  DrawArgs args;
  Positions expected;  // top-left, bottom-left, top-right, bottom-right
};

class PlacementTest : public DrawTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlacementTest, TransformsTheQuad) {
  Draw("pic", GetParam().args);
  ExpectNear(LastDraw().WorldPositions(), GetParam().expected);
}

// Worked through the first case: the corner (0.5, 0.5) lies at (-31.5, -15.5) from the centre, a
// quarter turn maps (dx, dy) to (-dy, dx) = (15.5, -31.5), and adding the centre's place (132, 66)
// gives (147.5, 34.5). At scaleX 2, (0.5 - 32) x 2 + 32 = -31 puts the left edge at 69. Screen
// scale doubles position and size alike (100 x 2 + 0.5 x 2 = 201), and the group offset is added
// unscaled (201 + 7 = 208).
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementTest,
    ::testing::Values(
        // 90 degrees about the centre (32, 16) of the 64 x 32 picture.
        PlacementCase{"rotated about the centre",
                      {.x = 100, .y = 50, .angle = 90},
                      {{147.5f, 34.5f}, {116.5f, 34.5f}, {147.5f, 97.5f}, {116.5f, 97.5f}}},
        // About the top-left corner, which stays at (X, Y).
        PlacementCase{"rotated about the corner",
                      {.x = 100, .y = 50, .angle = 90, .pivotX = 0, .pivotY = 0},
                      {{99.5f, 50.5f}, {68.5f, 50.5f}, {99.5f, 113.5f}, {68.5f, 113.5f}}},
        PlacementCase{"twice as wide about the centre",
                      {.x = 100, .y = 50, .scaleX = 2},
                      {{69.0f, 50.5f}, {69.0f, 81.5f}, {195.0f, 50.5f}, {195.0f, 81.5f}}},
        PlacementCase{"scaled about an explicit pivot",
                      {.x = 100, .y = 50, .scaleX = 2, .scaleY = 2, .pivotX = 0, .pivotY = 0},
                      {{101.0f, 51.0f}, {101.0f, 113.0f}, {227.0f, 51.0f}, {227.0f, 113.0f}}},
        PlacementCase{"screen scale multiplies position and size",
                      {.x = 100, .y = 50, .screenX = 2, .screenY = 2},
                      {{201.0f, 101.0f}, {201.0f, 163.0f}, {327.0f, 101.0f}, {327.0f, 163.0f}}},
        PlacementCase{"group offset after the screen scale",
                      {.x = 100, .y = 50, .offsetX = 7, .offsetY = -3, .screenX = 2, .screenY = 2},
                      {{208.0f, 98.0f}, {208.0f, 160.0f}, {334.0f, 98.0f}, {334.0f, 160.0f}}}),
    [](const auto& info) {
      // gtest names may hold only letters, digits and underscores, so every other character
      // becomes '_'; the cast to unsigned char keeps isalnum defined for bytes above 127.
      std::string name = info.param.what;
      for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// The clip is in picture pixels: {10, 0, 20, 5} takes a 10 x 5 part, so the quad runs 100.5 to
// 109.5 and u runs from 10 + 10 + 0.5 = 20.5 to 10 + 20 - 0.5 = 29.5. The unclipped draw after it
// must give the full quad again, so a clip lasts for one draw only.
TEST_F(DrawTest, ClipRectDrawsThePartAndTheNextDrawRestoresTheWhole) {
  Draw("pic", {.x = 100, .y = 50, .clip = gfx::Rect{10, 0, 20, 5}});
  ExpectNear(LastDraw().WorldPositions(),
             {{100.5f, 50.5f}, {100.5f, 54.5f}, {109.5f, 50.5f}, {109.5f, 54.5f}});
  EXPECT_EQ(TexCoords(LastDraw()), (UVs{{20.5f / 256, 20.5f / 128},
                                        {20.5f / 256, 24.5f / 128},
                                        {29.5f / 256, 20.5f / 128},
                                        {29.5f / 256, 24.5f / 128}}));
  Draw("pic", {.x = 100, .y = 50});
  ExpectNear(LastDraw().WorldPositions(),
             {{100.5f, 50.5f}, {100.5f, 81.5f}, {163.5f, 50.5f}, {163.5f, 81.5f}});
}

// A turned picture's corners get no half-texel inset, only its texture coordinates do, and its top
// edge reads down the texture's right column: top-left takes (uR, vT), bottom-left (uL, vT).
TEST_F(DrawTest, RotatedSurfaceLiesTurnedInItsTexture) {
  // 32 texels wide and 64 high in the texture; shown 64 wide and 32 high.
  Surface("turned", "atlas.png", {10, 20, 42, 84}, true);
  Draw("turned", {.x = 0, .y = 0, .color = 0x7F7F7F, .colorPower = 100});
  const auto& draw = LastDraw();
  ExpectNear(draw.WorldPositions(), {{0, 0}, {0, 32}, {64, 0}, {64, 32}});
  const float uL = 10.5f / 256, uR = 41.5f / 256, vT = 20.5f / 128, vB = 83.5f / 128;
  EXPECT_EQ(TexCoords(draw), (UVs{{uR, vT}, {uL, vT}, {uR, vB}, {uL, vB}}));
  // 127 x 100 / 255 = 49.8: truncated for a turned picture.
  EXPECT_EQ(draw.vertices[0].diffuse, 0xFF313131u);
  // Its default pivot swaps the sides: (Height / 2, Width / 2) = (32, 16).
  const gfx::Matrix& world = draw.state.Get(gfx::TransformType::World);
  // Unturned and unscaled, the translation equals (X, Y) whichever pivot applies, so these only
  // confirm the picture stays at the origin.
  EXPECT_EQ(world.m[3][0], 0.0f);
  EXPECT_EQ(world.m[3][1], 0.0f);
}

TEST_F(DrawTest, RotatedSurfaceClipEdges) {
  Surface("turned", "atlas.png", {10, 20, 42, 84}, true);
  // l = 10 - 2, r = 10 + 6 - 4, t = 20 + 3, b = 20 + 9: a 6 x 4 quad.
  Draw("turned", {.clip = gfx::Rect{3, 2, 9, 6}});
  // The quad is the clip's width 9 - 3 by its height 6 - 2.
  ExpectNear(LastDraw().WorldPositions(), {{0, 0}, {0, 4}, {6, 0}, {6, 4}});
  // The inset moves inward from the texel edges: u from r - 0.5 = 11.5 at the top-left to l + 0.5
  // = 8.5 at the bottom-right, v from t + 0.5 = 23.5 to b - 0.5 = 28.5.
  EXPECT_EQ(TexCoords(LastDraw())[0], (std::array<float, 2>{11.5f / 256, 23.5f / 128}));
  EXPECT_EQ(TexCoords(LastDraw())[3], (std::array<float, 2>{8.5f / 256, 28.5f / 128}));
}

TEST_F(DrawTest, ClipEdgesBeyondTheIntegerRangeKeepTheirSign) {
  // The picture's place in the texture plus a clip edge at the end of the
  // 32-bit range: the quad still runs right and down, far off the screen.
  Surface("turned", "atlas.png", {10, 20, 42, 84}, true);
  // The picture starts at u = 10, so its left plus this right edge passes the int32 maximum; the
  // sum has to be formed in a wider type for the edge to stay positive.
  Draw("pic", {.clip = gfx::Rect{0, 0, INT32_MAX, 5}});
  // Both expected values round to 2^31 as floats, so these checks only prove the far edge stayed
  // large and positive instead of wrapping to a negative value.
  EXPECT_FLOAT_EQ(LastDraw().vertices[2].x, static_cast<float>(INT32_MAX - 0.5));
  Draw("turned", {.clip = gfx::Rect{0, 0, 5, INT32_MAX}});
  EXPECT_FLOAT_EQ(LastDraw().vertices[1].y, static_cast<float>(INT32_MAX));
}

struct SpecialNameCase {
  const char* name;
  double screenScale;
  std::array<float, 4> inset;  // du1, dv1, du2, dv2
};

class SpecialNameTest : public DrawTest, public ::testing::WithParamInterface<SpecialNameCase> {};

// The surface sits at texel (0, 0), so each corner's position equals its texel position and u, v
// are the position over 256 and 128; every expected value is an exact half, so exact comparison
// holds.
TEST_P(SpecialNameTest, ClippedFontPicturesUseTheirOwnInsets) {
  const auto& c = GetParam();
  Surface(c.name, "atlas.png", {0, 0, 64, 32});
  // Only ScreenX carries the scale; ScreenY stays at 1.
  Draw(c.name, {.clip = gfx::Rect{0, 0, 10, 10}, .screenX = c.screenScale});
  const auto& v = LastDraw().vertices;
  EXPECT_EQ(v[0].x, c.inset[0]);
  EXPECT_EQ(v[0].y, c.inset[1]);
  EXPECT_EQ(v[3].x, 10 + c.inset[2]);
  EXPECT_EQ(v[3].y, 10 + c.inset[3]);
  EXPECT_EQ(v[0].u, c.inset[0] / 256);
  EXPECT_EQ(v[3].v, (10 + c.inset[3]) / 128);
}

// At screen scale 1, GentiumBasic29.png is inset only at the left and top (0.5 to 10) and
// ZunBookAntiqua23.png only at the right and bottom (0 to 10.5); at the larger scales the whole
// quad moves half a texel up and left (-0.5 to 9.5). Any other name keeps the usual inset on every
// side, 0.5 to 9.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialNameTest,
    ::testing::Values(SpecialNameCase{"GentiumBasic29.png", 1, {0.5f, 0.5f, 0, 0}},
                      SpecialNameCase{"ZunBookAntiqua23.png", 1, {0, 0, 0.5f, 0.5f}},
                      SpecialNameCase{"GentiumBasic29.png", 2, {-0.5f, -0.5f, -0.5f, -0.5f}},
                      SpecialNameCase{"ZunBookAntiqua23.png", 1.5, {-0.5f, -0.5f, -0.5f, -0.5f}},
                      SpecialNameCase{"Other.png", 1, {0.5f, 0.5f, -0.5f, -0.5f}}));

// The font insets apply only with a clip: unclipped, the right edge is the usual 64 - 0.5 = 63.5.
TEST_F(DrawTest, SpecialNamesWithoutClipKeepTheNormalInset) {
  Surface("GentiumBasic29.png", "atlas.png", {0, 0, 64, 32});
  Draw("GentiumBasic29.png");
  EXPECT_EQ(LastDraw().vertices[3].x, 63.5f);
}

struct ColourCase {
  int32_t color;
  uint8_t colorPower;
  uint8_t alpha;
  uint32_t diffuse;
};

class SurfaceColourTest : public DrawTest, public ::testing::WithParamInterface<ColourCase> {};

// Surface colours reach the diffuse in the byte order given, with alpha in the top byte.
TEST_P(SurfaceColourTest, VertexColourKeepsTheBytesInPlace) {
  const auto& c = GetParam();
  Draw("pic", {.alpha = c.alpha, .color = c.color, .colorPower = c.colorPower});
  for (const gfx::Vertex& v : LastDraw().vertices) EXPECT_EQ(v.diffuse, c.diffuse);
}

// Power 0 leaves the colour as given. Otherwise each byte is scaled by power / 255 and rounded:
// 0x7F x 100 / 255 = 49.8 becomes 50 (0x32), unlike the truncated 49 of the turned picture, and in
// the last case 0x80 x 1 / 255 = 0.502 rounds to 1, 0xFF gives 1 and 0x01 gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, SurfaceColourTest,
                         ::testing::Values(ColourCase{0xFFFFFF, 0, 255, 0xFFFFFFFF},
                                           ColourCase{0x0000FF, 0, 255, 0xFF0000FF},
                                           ColourCase{0x123456, 0, 128, 0x80123456},
                                           // byte x 128 / 255, rounded
                                           ColourCase{0xFF0000, 128, 255, 0xFF800000},
                                           ColourCase{0x7F7F7F, 100, 255, 0xFF323232},
                                           ColourCase{0x01FF80, 1, 7, 0x07000101}));

TEST_F(DrawTest, ColourPowerPaintsTheFlatFactorColour) {
  Draw("pic", {.color = 0xFF0000, .colorPower = 128});
  const auto& state = LastDraw().state;
  // TextureFactor holds the scaled colour with a zero alpha byte, and the stage adds it to Temp;
  // for 0xFF0000 at 128, 255 x 128 / 256 = 127.5 is truncated to 0x7F.
  EXPECT_EQ(state.Get(gfx::RenderState::TextureFactor), 0x007F0000u);
  EXPECT_EQ(state.Get(gfx::TextureStageState::ColorOp), static_cast<uint32_t>(gfx::TextureOp::Add));
  EXPECT_EQ(state.Get(gfx::TextureStageState::ColorArg1),
            static_cast<uint32_t>(gfx::TextureArg::Temp));
  EXPECT_EQ(state.Get(gfx::TextureStageState::ColorArg2),
            static_cast<uint32_t>(gfx::TextureArg::TFactor));
  const auto& calls = device().calls;
  // The four calls must be consecutive and in this order; the assert guards the reads after the
  // found position.
  auto at = std::find(calls.begin(), calls.end(), "SetRenderState(TextureFactor, 0x007F0000)");
  ASSERT_NE(at, calls.end());
  EXPECT_EQ(*(at + 1), "SetTextureStageState(0, ColorOp, Add)");
  EXPECT_EQ(*(at + 2), "SetTextureStageState(0, ColorArg1, Temp)");
  EXPECT_EQ(*(at + 3), "SetTextureStageState(0, ColorArg2, TFactor)");
  // Factor bytes are byte x power / 256, each in place.
  Draw("pic", {.color = 0x80FF40, .colorPower = 254});
  // 0x80 x 254 / 256 = 127 (0x7F), 0xFF gives 253 (0xFD) and 0x40 gives 63.5, truncated to 63
  // (0x3F).
  EXPECT_EQ(LastDraw().state.Get(gfx::RenderState::TextureFactor), 0x007FFD3Fu);
}

// Mode 1 keeps the source factor SrcAlpha and adds onto the target with DestBlend One; mode 2 has
// DestBlend InvSrcAlpha, as in the default sequence.
TEST_F(DrawTest, OutputModeOneBlendsAdditively) {
  Draw("pic", {.outputMode = 1});
  EXPECT_EQ(LastDraw().state.Get(gfx::RenderState::SrcBlend),
            static_cast<uint32_t>(gfx::Blend::SrcAlpha));
  EXPECT_EQ(LastDraw().state.Get(gfx::RenderState::DestBlend),
            static_cast<uint32_t>(gfx::Blend::One));
  Draw("pic", {.outputMode = 2});
  EXPECT_EQ(LastDraw().state.Get(gfx::RenderState::DestBlend),
            static_cast<uint32_t>(gfx::Blend::InvSrcAlpha));
}

// Engine filter mode, Draw's filter argument, the engine's force flag, and the sampler calls
// expected in order.
struct FilterCase {
  uint8_t filterMode;
  bool filterArg;
  bool forceLinear;
  std::vector<std::string> samplerCalls;
};

class FilterTest : public DrawTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, SamplerFilterFollowsTheEngineMode) {
  const auto& c = GetParam();
  engine->FilterMode = c.filterMode;
  engine->ForceLinearFilter = c.forceLinear;
  // Set for every case, but only mode 3 is expected to pass it on.
  engine->MaxAnisotropy = 4;
  Draw("pic", {.filter = c.filterArg});
  std::vector<std::string> sampler;
  for (const auto& line : device().calls) {
    // rfind from position 0 only matches at the start of the line, a starts-with test.
    if (line.rfind("SetSamplerState", 0) == 0) sampler.push_back(line);
  }
  EXPECT_EQ(sampler, c.samplerCalls);
}

// Mode 0 gives None, 1 Point, 3 Anisotropic plus the engine's MaxAnisotropy; the filter argument
// turns mode 0 into Linear, the force flag turns mode 3 into Linear, and mode 9 sets no sampler
// state at all.
INSTANTIATE_TEST_SUITE_P(Cases, FilterTest,
                         ::testing::Values(FilterCase{0,
                                                      false,
                                                      false,
                                                      {"SetSamplerState(0, MagFilter, None)",
                                                       "SetSamplerState(0, MinFilter, None)"}},
                                           FilterCase{1,
                                                      false,
                                                      false,
                                                      {"SetSamplerState(0, MagFilter, Point)",
                                                       "SetSamplerState(0, MinFilter, Point)"}},
                                           FilterCase{3,
                                                      false,
                                                      false,
                                                      {"SetSamplerState(0, MagFilter, Anisotropic)",
                                                       "SetSamplerState(0, MinFilter, Anisotropic)",
                                                       "SetSamplerState(0, MaxAnisotropy, 4)"}},
                                           FilterCase{0,
                                                      true,
                                                      false,
                                                      {"SetSamplerState(0, MagFilter, Linear)",
                                                       "SetSamplerState(0, MinFilter, Linear)"}},
                                           FilterCase{3,
                                                      false,
                                                      true,
                                                      {"SetSamplerState(0, MagFilter, Linear)",
                                                       "SetSamplerState(0, MinFilter, Linear)"}},
                                           FilterCase{9, false, false, {}}));

// The first draw at alpha 100 records two locks of the picture's buffer, one more than the default
// draw; a repeat at the same alpha is back to one, and the diffuse's top byte then holds 100.
TEST_F(DrawTest, AlphaChangeRewritesTheVertices) {
  const std::string vb = VbOf("pic");
  Draw("pic", {.alpha = 100});
  EXPECT_EQ(device().Count("Lock(" + vb + ")"), 2u);
  device().ClearCalls();
  Draw("pic", {.alpha = 100});
  EXPECT_EQ(device().Count("Lock(" + vb + ")"), 1u);
  EXPECT_EQ(LastDraw().vertices[0].diffuse >> 24, 100u);
}

// An empty and an unknown name both leave the device untouched; only the unknown one is checked
// for its log line.
TEST_F(DrawTest, UnknownOrEmptyNamesDrawNothing) {
  Draw("");
  Draw("nothing.png");
  EXPECT_TRUE(device().calls.empty());
  EXPECT_TRUE(Logged("TZunSurfaceEngine3D.Draw(nothing.png,...) - Src Surface does not exists!"));
}

// A failed lock or unlock is logged and the draw still reaches DrawPrimitive; the counts run on
// from the first draw because the log is not cleared between them.
TEST_F(DrawTest, LockAndUnlockFailuresAreLoggedAndDrawingGoesOn) {
  device().options.failLock = true;
  Draw("pic");
  EXPECT_TRUE(Logged("TZunSurfaceEngine3D.SetVBForSurfaces FAILED Surface.VB.Lockpic"));
  EXPECT_EQ(device().Count("DrawPrimitive"), 1u);
  device().options.failLock = false;
  device().options.failUnlock = true;
  Draw("pic");
  EXPECT_TRUE(Logged("Surface.VB.Unlock pic"));
  EXPECT_EQ(device().Count("DrawPrimitive"), 2u);
}

// --- lines and rectangles ---

TEST_F(DrawTest, LineIsAColourReferenceAndDrawsOneSegment) {
  // Alpha 200, colour 0x0000FF, from (1, 2) to (30, 40), unfilled: the first line creates a
  // 48-byte buffer, two vertices of 24 bytes, unbinds the texture and sets no blend state.
  engine->RenderLine(200, 0x0000FF, 1, 2, 30, 40, false);
  // The new buffer's label is known only from the create call, after its "-> ".
  const std::string vb = device().calls[0].substr(device().calls[0].find("-> ") + 3);
  EXPECT_EQ(device().calls, (std::vector<std::string>{
                                "CreateVertexBuffer(48) -> " + vb,
                                "Lock(" + vb + ")",
                                "Unlock(" + vb + ")",
                                "SetTransform(World)",
                                "SetTexture(0, null)",
                                "SetStreamSource(0, " + vb + ", 0, 24)",
                                "SetRenderState(Lighting, 0)",
                                "SetFVF(0x142)",
                                "DrawPrimitive(LineStrip, 0, 1)",
                                "SetTransform(World)",
                            }));
  // Line colours are read with red in the low byte, so 0x0000FF turns into red in the vertex's
  // ARGB, under alpha 200 = 0xC8.
  const auto& draw = LastDraw();
  ASSERT_EQ(draw.vertices.size(), 2u);
  EXPECT_EQ(draw.vertices[0].diffuse, 0xC8FF0000u);  // red
  ExpectNear(draw.WorldPositions(), {{1, 2}, {30, 40}});
}

// Filled, the rectangle between the two points is a blended fan of two triangles from a 96-byte,
// four-vertex buffer.
TEST_F(DrawTest, FilledRectangleIsOneBlendedFanAndItsBufferIsKept) {
  engine->RenderLine(255, 0x00FF00, 10, 10, 20, 30, true);
  EXPECT_EQ(device().Count("CreateVertexBuffer(96)"), 1u);
  const auto& draw = LastDraw();
  EXPECT_EQ(draw.type, gfx::PrimitiveType::TriangleFan);
  EXPECT_EQ(draw.primitiveCount, 2u);
  // Corners run top-left, top-right, bottom-right, bottom-left from (x1, y1) to (x2, y2).
  ExpectNear(draw.WorldPositions(), {{10, 10}, {20, 10}, {20, 30}, {10, 30}});
  EXPECT_EQ(draw.vertices[0].diffuse, 0xFF00FF00u);
  EXPECT_EQ(draw.state.Get(gfx::RenderState::AlphaBlendEnable), 1u);
  EXPECT_EQ(draw.state.Get(gfx::TextureStageState::AlphaOp),
            static_cast<uint32_t>(gfx::TextureOp::Modulate));

  // The same call again draws from the buffer as it is.
  device().ClearCalls();
  // Identical arguments reuse the kept buffer without locking it.
  engine->RenderLine(255, 0x00FF00, 10, 10, 20, 30, true);
  EXPECT_EQ(device().Count("CreateVertexBuffer"), 0u);
  EXPECT_EQ(device().Count("Lock"), 0u);
  EXPECT_EQ(device().Count("DrawPrimitive"), 1u);
  // Any argument differs: the rectangle buffer is rewritten, a line gets
  // its own buffer once.
  engine->RenderLine(254, 0x00FF00, 10, 10, 20, 30, true);
  EXPECT_EQ(LastDraw().vertices[0].diffuse, 0xFE00FF00u);
  engine->RenderLine(255, 0x00FF00, 10, 10, 20, 30, false);
  EXPECT_EQ(device().Count("CreateVertexBuffer"), 1u);
  EXPECT_EQ(device().Count("CreateVertexBuffer(48)"), 1u);
  // One lock rewrites the rectangle at alpha 254, the other fills the new line's buffer; Lines
  // then holds one entry for each.
  EXPECT_EQ(device().Count("Lock"), 2u);
  EXPECT_EQ(engine->Lines.size(), 2u);
}

// The end point moves on each of 1025 calls, yet one buffer is created and rewritten each time,
// and Lines keeps a single entry whose last draw ends at (1024, 1).
TEST_F(DrawTest, LinesThatMoveEveryCallShareOneBuffer) {
  for (int i = 0; i <= 1024; ++i) engine->RenderLine(255, 0, 0, 0, i, 1, false);
  EXPECT_EQ(device().Count("CreateVertexBuffer"), 1u);
  EXPECT_EQ(device().Count("DrawPrimitive"), 1025u);
  ExpectNear(LastDraw().WorldPositions(), {{0, 0}, {1024, 1}});
  EXPECT_EQ(engine->Lines.size(), 1u);
}

// Draw leaves DestBlend One from output mode 1 and switches blending off; the line sets neither,
// so its snapshot shows both as the picture left them.
TEST_F(DrawTest, UnfilledLineKeepsTheBlendStateOfThePreviousDraw) {
  Draw("pic", {.outputMode = 1});
  engine->RenderLine(255, 0, 0, 0, 5, 5, false);
  EXPECT_EQ(LastDraw().state.Get(gfx::RenderState::AlphaBlendEnable), 0u);
  EXPECT_EQ(LastDraw().state.Get(gfx::RenderState::DestBlend),
            static_cast<uint32_t>(gfx::Blend::One));
}

// --- triangles ---

TEST_F(DrawTest, TriangleColoursAreRgbAndTheBufferIsReleased) {
  // Alphas 255, 128, 64 and colours 0x0000FF, 0x00FF00, 0xFF0000 belong to the three corners,
  // filled, with no surface. The 72-byte buffer holds three vertices, is drawn as one fan triangle
  // and released right after, so nothing stays in Triangles.
  engine->RenderTriangle(255, 0x0000FF, 0, 0, 10, 0, 0, 10, true, 128, 64, 0x00FF00, 0xFF0000, "",
                         0, 0, 0, 0, 0, 0);
  const std::string vb = device().calls[0].substr(device().calls[0].find("-> ") + 3);
  EXPECT_EQ(device().calls, (std::vector<std::string>{
                                "CreateVertexBuffer(72) -> " + vb,
                                "Lock(" + vb + ")",
                                "Unlock(" + vb + ")",
                                "SetTransform(World)",
                                "SetTexture(0, null)",
                                "SetRenderState(Lighting, 0)",
                                "SetFVF(0x142)",
                                "SetStreamSource(0, " + vb + ", 0, 24)",
                                "SetRenderState(AlphaBlendEnable, 1)",
                                "SetRenderState(SrcBlend, SrcAlpha)",
                                "SetRenderState(DestBlend, InvSrcAlpha)",
                                "SetTextureStageState(0, AlphaOp, Modulate)",
                                "DrawPrimitive(TriangleFan, 0, 1)",
                                "SetTransform(World)",
                                "Release(" + vb + ")",
                            }));
  const auto& v = LastDraw().vertices;
  EXPECT_EQ(v[0].diffuse, 0xFF0000FFu);  // blue
  // Unlike lines, triangle colours keep their byte order: 0x00FF00 under alpha 128 is 0x8000FF00.
  EXPECT_EQ(v[1].diffuse, 0x8000FF00u);
  EXPECT_EQ(v[2].diffuse, 0x40FF0000u);
  EXPECT_TRUE(engine->Triangles.empty());
  EXPECT_EQ(device().LiveVertexBuffers(), 1u);  // only the picture's
}

// Texture arguments are texel offsets inside the surface with no half-texel inset: (64, 0) maps to
// (10 + 64) / 256 and (0, 32) to (20 + 32) / 128.
TEST_F(DrawTest, TexturedTriangleMapsTexelsOfTheSurface) {
  engine->RenderTriangle(255, 0xFFFFFF, 0, 0, 10, 0, 0, 10, true, 255, 255, 0xFFFFFF, 0xFFFFFF,
                         "pic", 0, 0, 64, 0, 0, 32);
  const auto& draw = LastDraw();
  EXPECT_EQ(draw.texture, TexOf("atlas.png"));
  EXPECT_EQ(
      TexCoords(draw),
      (UVs{{10.0f / 256, 20.0f / 128}, {74.0f / 256, 20.0f / 128}, {10.0f / 256, 52.0f / 128}}));
  EXPECT_EQ(draw.state.Get(gfx::TextureStageState::ColorOp),
            static_cast<uint32_t>(gfx::TextureOp::Modulate));
  EXPECT_EQ(draw.state.Get(gfx::TextureStageState::ColorArg2),
            static_cast<uint32_t>(gfx::TextureArg::Diffuse));
  // A textured triangle leaves the device with blending off.
  EXPECT_EQ(device().state().Get(gfx::RenderState::AlphaBlendEnable), 0u);
}

// A surface name that is not found sets no texture, so the atlas bound by the earlier Draw stays
// in use and the texture arguments go into the vertices as given.
TEST_F(DrawTest, TriangleWithAnUnknownSurfaceKeepsTheBoundTextureAndRawCoordinates) {
  Draw("pic");
  device().ClearCalls();
  engine->RenderTriangle(255, 0, 0, 0, 1, 0, 0, 1, true, 255, 255, 0, 0, "missing", 0.25, 0.5, 1, 0,
                         0, 1);
  EXPECT_EQ(device().Count("SetTexture("), 0u);
  EXPECT_EQ(LastDraw().texture, TexOf("atlas.png"));
  EXPECT_EQ(TexCoords(LastDraw())[0], (std::array<float, 2>{0.25f, 0.5f}));
}

// Unfilled, the corners become a three-segment line strip with a fourth vertex back at the first,
// from a 96-byte buffer.
TEST_F(DrawTest, UnfilledTriangleDrawsItsClosedOutline) {
  engine->RenderTriangle(255, 0xFFFFFF, 0, 0, 10, 0, 0, 10, false, 255, 255, 0xFFFFFF, 0xFFFFFF, "",
                         0, 0, 0, 0, 0, 0);
  const auto& draw = LastDraw();
  EXPECT_EQ(draw.type, gfx::PrimitiveType::LineStrip);
  EXPECT_EQ(draw.primitiveCount, 3u);
  ExpectNear(draw.WorldPositions(), {{0, 0}, {10, 0}, {0, 10}, {0, 0}});
  EXPECT_EQ(device().Count("CreateVertexBuffer(96)"), 1u);
}

// --- text ---

TEST_F(DrawTest, TextGoesToTheGivenFontOnly) {
  // The string, position and colour go to the given font as one DrawText call; a null font records
  // nothing.
  engine->RenderText("Score: 10", engine->Font.get(), 12, 34, 0xFF00FF00);
  engine->RenderText("lost", nullptr, 0, 0, 0);
  ASSERT_EQ(device().calls.size(), 1u);
  EXPECT_EQ(device().calls[0].substr(0, 9), "DrawText(");
  EXPECT_NE(device().calls[0].find(", Score: 10, 12, 34, 0xFF00FF00)"), std::string::npos);
}

}  // namespace
