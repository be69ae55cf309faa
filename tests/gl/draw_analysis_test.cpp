/*
 * Tests the GL back end's draw analysis on hand-built vertices and pipeline states, with no GL
 * context. WholeTargetFill is expected to give a clear colour only when a draw covers the whole 64
 * x 32 target with pixels of one opaque colour. SampledTexels is expected to give the box of
 * texels a picture's sampling reads. OutputOpaque and TexelOpacity are expected to say whether
 * output or texel alpha is full. Quad and Picture build triangle-strip quads in the target's clip
 * space; Rectangle gives the starting state that each fill case changes in one way.
 */
#include "platform/gl/draw_analysis.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gl/pixel_format.h"
#include "platform/gl/texel_opacity.h"

namespace {

using glp::BatchVertex;
using glp::Pattern;
using glp::PipelineState;

// Quad divides x by 32 and y by 16, so these two sizes must stay in step with it.
constexpr int kWidth = 64;
constexpr int kHeight = 32;

// A quad from pixel (left, top) to (right, bottom) of the 64 x 32 target as
// a triangle strip (top-left, bottom-left, top-right, bottom-right).
std::vector<BatchVertex> Quad(float left, float top, float right, float bottom,
                              uint32_t argb = 0xFF102030) {
  // The bytes come out as red, green, blue, alpha: the default 0xFF102030 gives r 0x10, g 0x20, b
  // 0x30, a 0xFF.
  const uint8_t rgba[4] = {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                           static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)};
  std::vector<BatchVertex> quad;
  for (const auto& [x, y] : {std::pair{left, top}, std::pair{left, bottom}, std::pair{right, top},
                             std::pair{right, bottom}}) {
    // Pixels map to clip space as p / half-size - 1. For example, Quad(0, 0, 100, 40) spans x -1
    // to 2.125 and y -1 to 1.5, overhanging the target on two sides.
    BatchVertex v{x / 32 - 1, y / 16 - 1, 0, 1, {}, 0, 0, {}};
    std::copy(rgba, rgba + 4, v.rgba);
    quad.push_back(v);
  }
  return quad;
}

// The state of the engine's filled rectangle after a picture draw.
PipelineState Rectangle() {
  PipelineState state;
  state.colorArg2 = gfx::TextureArg::Diffuse;
  state.alphaOp = gfx::TextureOp::Modulate;
  state.alphaArg2 = gfx::TextureArg::Diffuse;
  // Blending stays on. A quad with alpha 255 still leaves its own colour under SrcAlpha /
  // InvSrcAlpha, so the default case is a clear.
  state.blend = true;
  state.srcBlend = gfx::Blend::SrcAlpha;
  state.destBlend = gfx::Blend::InvSrcAlpha;
  state.cull = gfx::Cull::None;
  return state;
}

// The case name is also the test's name, so it must stay a valid test identifier. A clear of
// nullopt means the draw must not be taken for a clear.
struct FillCase {
  std::string what;
  std::function<void(PipelineState&, std::vector<BatchVertex>&)> change;
  std::optional<uint32_t> clear;
};

class WholeTargetFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(WholeTargetFillTest, IsAClearOnlyWhereThePixelsComeOutTheSame) {
  PipelineState state = Rectangle();
  std::vector<BatchVertex> quad = Quad(0, 0, 100, 40);
  GetParam().change(state, quad);
  EXPECT_EQ(glp::WholeTargetFill(state, Pattern::TriangleStrip, 2, quad.data(), kWidth, kHeight),
            GetParam().clear);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WholeTargetFillTest,
    ::testing::Values(
        FillCase{"OpaqueRectangleOverEverything", [](auto&, auto&) {}, 0xFF102030},
        FillCase{"WithoutBlending", [](auto& s, auto&) { s.blend = false; }, 0xFF102030},
        FillCase{"EdgesThroughTheFirstPixelCentres",
                 [](auto&, auto& q) { q = Quad(0.5f, 0.5f, 64.5f, 32.5f); }, 0xFF102030},
        FillCase{"OneColumnShort", [](auto&, auto& q) { q = Quad(1, 0, 100, 40); }, std::nullopt},
        FillCase{"RightEdgeThroughTheLastCentres",
                 [](auto&, auto& q) { q = Quad(0, 0, 63.5f, 40); }, std::nullopt},
        FillCase{"HalfTransparent", [](auto&, auto& q) { q = Quad(0, 0, 100, 40, 0x80102030); },
                 std::nullopt},
        FillCase{"Additive", [](auto& s, auto&) { s.destBlend = gfx::Blend::One; }, std::nullopt},
        FillCase{"Textured", [](auto& s, auto&) { s.texture = 7; }, std::nullopt},
        FillCase{"Culled", [](auto& s, auto&) { s.cull = gfx::Cull::Clockwise; }, std::nullopt},
        FillCase{"CornersOfTwoColours", [](auto&, auto& q) { q[3].rgba[0] = 0; }, std::nullopt},
        // A tinted picture left the addition of the factor: white plus
        // anything saturates.
        FillCase{"LeftAdditionOfTheFactor",
                 [](auto& s, auto&) {
                   s.colorOp = gfx::TextureOp::Add;
                   s.colorArg2 = gfx::TextureArg::TFactor;
                   s.textureFactor = 0x00402010;
                 },
                 0xFFFFFFFF},
        FillCase{"FlatFactorColour",
                 [](auto& s, auto&) {
                   // With Temp as the first argument the sum is just the factor, 0x402010. The
                   // alpha byte 0xFF comes from the alpha stage, not from the factor's 0x00.
                   s.colorOp = gfx::TextureOp::Add;
                   s.colorArg1 = gfx::TextureArg::Temp;
                   s.colorArg2 = gfx::TextureArg::TFactor;
                   s.textureFactor = 0x00402010;
                 },
                 0xFF402010},
        FillCase{"ModulatedByAFactorBelowWhite",
                 [](auto& s, auto&) {
                   s.colorArg1 = gfx::TextureArg::TFactor;
                   s.textureFactor = 0xFF808080;
                 },
                 std::nullopt},
        FillCase{"SidesInsteadOfADiagonal", [](auto&, auto& q) { std::swap(q[2], q[3]); },
                 std::nullopt}),
    [](const auto& info) { return info.param.what; });

TEST(WholeTargetFill, TakesFansAboutADiagonalAndOnlyQuads) {
  const PipelineState state = Rectangle();
  std::vector<BatchVertex> strip = Quad(0, 0, 100, 40);
  // The fan order TL, TR, BR, BL splits the quad along the TL-BR diagonal. A strip with one
  // primitive covers only half of the quad.
  const std::vector<BatchVertex> fan = {strip[0], strip[2], strip[3], strip[1]};
  EXPECT_TRUE(glp::WholeTargetFill(state, Pattern::TriangleFan, 2, fan.data(), kWidth, kHeight));
  EXPECT_FALSE(
      glp::WholeTargetFill(state, Pattern::TriangleStrip, 1, strip.data(), kWidth, kHeight));
}

// A picture of texels (8, 4) to (16, 12) of a 32 x 16 texture, inset by
// half a texel as the engine draws it.
std::vector<BatchVertex> Picture() {
  std::vector<BatchVertex> quad = Quad(0, 0, 8, 8, 0xFFFFFFFF);
  // Each bound is inset half a texel: 8.5/32 to 15.5/32 across and 4.5/16 to 11.5/16 down. Index i
  // / 2 picks left or right, and i % 2 picks top or bottom, matching Quad's vertex order.
  const float u[2] = {8.5f / 32, 15.5f / 32};
  const float v[2] = {4.5f / 16, 11.5f / 16};
  for (int i = 0; i < 4; ++i) {
    quad[i].u = u[i / 2];
    quad[i].v = v[i % 2];
  }
  return quad;
}

TEST(SampledTexels, PointSamplingReadsTheTexelsShownLinearTheirNeighboursToo) {
  PipelineState state;
  const std::vector<BatchVertex> quad = Picture();
  // Boxes end one past their last texel: point sampling reads columns 8 to 15 and rows 4 to 11.
  // Linear filtering reaches one texel further on every side.
  EXPECT_EQ(glp::SampledTexels(state, quad.data(), 4, 32, 16), (glp::PixelBox{8, 4, 16, 12}));
  state.magFilter = gfx::TextureFilter::Linear;
  EXPECT_EQ(glp::SampledTexels(state, quad.data(), 4, 32, 16), (glp::PixelBox{7, 3, 17, 13}));
  // At the texture's edge linear filtering wraps round to the other side.
  std::vector<BatchVertex> edge = quad;
  // Shifting u by 8/32 puts the left bound half a texel from column 0, so a linear sample there
  // reaches column -1.
  for (BatchVertex& v : edge) v.u -= 8.0f / 32;
  EXPECT_EQ(glp::SampledTexels(state, edge.data(), 4, 32, 16), std::nullopt);
  state.magFilter = gfx::TextureFilter::Anisotropic;
  EXPECT_EQ(glp::SampledTexels(state, quad.data(), 4, 32, 16), std::nullopt);
}

TEST(OutputOpaque, NeedsOpaqueTexelsAndOpaqueVerticesWhereTheStageUsesThem) {
  PipelineState state = Rectangle();
  state.texture = 3;
  std::vector<BatchVertex> quad = Picture();
  // The last argument tells whether the texels are known to be opaque. Modulate needs both the
  // texture and the vertex alpha to be full.
  EXPECT_TRUE(glp::OutputOpaque(state, quad.data(), 4, true));
  EXPECT_FALSE(glp::OutputOpaque(state, quad.data(), 4, false));
  quad[2].rgba[3] = 254;
  EXPECT_FALSE(glp::OutputOpaque(state, quad.data(), 4, true));
  // The texture's alpha alone.
  state.alphaOp = gfx::TextureOp::SelectArg1;
  EXPECT_TRUE(glp::OutputOpaque(state, quad.data(), 4, true));
  // Temp is neither the texture nor the vertices, so it cannot be shown to be opaque.
  state.alphaArg1 = gfx::TextureArg::Temp;
  EXPECT_FALSE(glp::OutputOpaque(state, quad.data(), 4, true));
}

TEST(TexelOpacity, AnswersForEveryTexelOfTheBox) {
  constexpr uint32_t kSide = 70;  // rows longer than one word of bits
  // Stored 32-bit pixels: blue, green, red, alpha bytes.
  std::vector<uint8_t> pixels(kSide * kSide * 4, 255);
  // The alpha byte is the fourth of each pixel. Setting it to 254 is enough to make a texel count
  // as not opaque.
  const auto clear = [&](uint32_t x, uint32_t y) { pixels[(y * kSide + x) * 4 + 3] = 254; };
  EXPECT_TRUE(
      glp::TexelOpacity(pixels, gfx::Format::A8R8G8B8, kSide, kSide).Opaque({0, 0, 70, 70}));
  // Column 66 falls past the first 64 bits of its row. Each box below either takes in or just
  // leaves out texel (66, 5), whose box is {66, 5, 67, 6}.
  clear(66, 5);
  const glp::TexelOpacity opacity(pixels, gfx::Format::A8R8G8B8, kSide, kSide);
  EXPECT_TRUE(opacity.Opaque({0, 0, 66, 70}));
  EXPECT_TRUE(opacity.Opaque({60, 6, 70, 70}));
  EXPECT_FALSE(opacity.Opaque({60, 0, 70, 6}));
  EXPECT_FALSE(opacity.Opaque({66, 5, 67, 6}));
  EXPECT_FALSE(opacity.Opaque({0, 0, 70, 70}));
  std::fill(pixels.begin(), pixels.end(), 0);
  EXPECT_FALSE(glp::TexelOpacity(pixels, gfx::Format::A8R8G8B8, kSide, kSide).Opaque({3, 3, 4, 4}));
}

TEST(TexelOpacity, ReadsTheAlphaOfEveryStoredFormat) {
  struct Case {
    gfx::Format format;
    // Each value is the pixel as an integer. For example, the alpha nibble E in 0xE123 is below
    // full, while the X formats ignore their alpha bits.
    uint32_t first;  // two stored pixels side by side
    uint32_t second;
    bool secondOpaque;
  };
  const Case cases[] = {
      {gfx::Format::A8R8G8B8, 0xFF000000, 0xFE123456, false},
      {gfx::Format::X8R8G8B8, 0xFF000000, 0x00123456, true},
      {gfx::Format::A4R4G4B4, 0xF000, 0xE123, false},
      {gfx::Format::X4R4G4B4, 0xF000, 0x0123, true},
      {gfx::Format::A1R5G5B5, 0x8000, 0x7FFF, false},
      {gfx::Format::X1R5G5B5, 0x8000, 0x7FFF, true},
      {gfx::Format::R5G6B5, 0x0000, 0xFFFF, true},
  };
  for (const Case& c : cases) {
    const uint32_t bytes = glp::BytesPerPixel(c.format).value_or(0);
    std::vector<uint8_t> pixels(2 * bytes);
    std::memcpy(pixels.data(), &c.first, bytes);
    std::memcpy(pixels.data() + bytes, &c.second, bytes);
    const glp::TexelOpacity opacity(pixels, c.format, 2, 1);
    EXPECT_TRUE(opacity.Opaque({0, 0, 1, 1})) << static_cast<int>(c.format);
    EXPECT_EQ(opacity.Opaque({1, 0, 2, 1}), c.secondOpaque) << static_cast<int>(c.format);
    // The first pixel is always opaque, so a box over both pixels takes the answer of the second.
    EXPECT_EQ(opacity.Opaque({0, 0, 2, 1}), c.secondOpaque) << static_cast<int>(c.format);
  }
}

}  // namespace
