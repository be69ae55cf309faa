/*
 * Renders through the GL-backed device and checks the read-back pixels for blending, the
 * colour-power factor, texture parts and filtering, rotation, lines meeting pictures, lighting,
 * state carried between draws, batching into draw calls, culling, the legacy context, very long
 * line runs and rejected calls. Most tests clear, draw with the fixture's Draw helper or with
 * explicit device calls, then read the frame with Frame and sample it with At. Near compares
 * colours with a tolerance, or exactly when its third argument is 0. Several tests rely on state
 * that an earlier Draw or device call left in place, so changing that order changes what later
 * calls render.
 */
#include <cmath>
#include <functional>
#include <numbers>

#include "gl_test_fixture.h"

namespace {

// Opaque blue in ARGB, used as a background that every tested colour can be told apart from.
constexpr uint32_t kBlue = 0xFF0000FF;

using GlDrawingTest = GlDeviceTest;

// texel is the ARGB of the solid texture, vertexAlpha is 0 to 255, background is the clear colour,
// and expected is the resulting RGB with no alpha byte.
struct BlendCase {
  uint32_t texel;
  uint32_t vertexAlpha;
  uint32_t background;
  bool additive;
  uint32_t expected;
};

class GlBlendTest : public GlDeviceTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(GlBlendTest, PictureBlendsOverTheBackground) {
  const BlendCase& c = GetParam();
  auto texture = Solid(c.texel);
  // The vertex colour is white carrying the case's alpha. For example, 64 gives 0x40FFFFFF.
  auto buffer = Buffer(PictureQuad(0, 0, 8, 8, 8, 8, (c.vertexAlpha << 24) | 0xFFFFFF));
  device_->Clear(gfx::kClearTarget, c.background, 1.0f, 0);
  device_->BeginScene();
  Draw({.texture = texture.get(),
        .buffer = buffer.get(),
        .world = Translation(10, 10),
        .additive = c.additive});
  device_->EndScene();
  const glp::FrameImage frame = Frame();
  // The quad is inset by half a pixel: it covers 7 x 7 pixels from (11, 11).
  for (const auto& [x, y] : {std::pair{11, 11}, std::pair{14, 14}, std::pair{17, 17}}) {
    EXPECT_TRUE(Near(At(frame, x, y), c.expected)) << x << "," << y;
  }
  for (const auto& [x, y] : {std::pair{10, 11}, std::pair{18, 14}, std::pair{14, 18}}) {
    // Pixels one step outside the quad on the left, right and bottom keep the background. The mask
    // drops its alpha byte because the expected colours carry none.
    EXPECT_TRUE(Near(At(frame, x, y), c.background & 0xFFFFFF)) << x << "," << y;
  }
}

// Worked example: 0x80FF0000 over blue has alpha 128/255, so red is 255 x 0.502 = 0x80 and blue is
// 255 x 0.498 = 0x7F. In the second additive case, green 200 x 128/255 = 100 = 0x64 is added to
// red 0x64. In the last, 0x64 + 0xC8 = 300 saturates at 0xFF.
INSTANTIATE_TEST_SUITE_P(Blending, GlBlendTest,
                         ::testing::Values(
                             // Normal blend: source alpha = texel alpha x vertex alpha.
                             BlendCase{0xFFFF0000, 255, kBlue, false, 0xFF0000},
                             BlendCase{0x80FF0000, 255, kBlue, false, 0x80007F},
                             BlendCase{0xFF00FF00, 64, kBlue, false, 0x0040BF},
                             BlendCase{0x80FFFFFF, 128, kBlue, false, 0x4040FF},
                             BlendCase{0x00FF0000, 255, kBlue, false, 0x0000FF},
                             // Additive: the picture's colour times its alpha is added.
                             BlendCase{0xFF00C800, 255, 0xFF640000, true, 0x64C800},
                             BlendCase{0xFF00C800, 128, 0xFF640000, true, 0x646400},
                             BlendCase{0xFF640000, 255, 0xFFC80000, true, 0xFF0000}));

// The factor replaces the texel colour, so opaque texels show 0x7F0000 whatever the texture's
// 0x123456 is, while transparent texels let the blue background through.
TEST_F(GlDrawingTest, ColorPowerShowsTheFlatFactorColourInTheAlphaShape) {
  // Left half opaque, right half fully transparent.
  std::vector<uint32_t> pixels(64);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) pixels[y * 8 + x] = x < 4 ? 0xFF123456 : 0x00ABCDEF;
  auto texture = Texture(8, 8, pixels);
  auto buffer = Buffer(PictureQuad(0, 0, 8, 8, 8, 8));
  device_->Clear(gfx::kClearTarget, kBlue, 1.0f, 0);
  Draw({.texture = texture.get(),
        .buffer = buffer.get(),
        .world = Translation(10, 10),
        .colorPowerFactor = 0x007F0000});
  const glp::FrameImage frame = Frame();
  // Pixels 11 to 17 sample the texels at their left edges 1 to 7.
  EXPECT_TRUE(Near(At(frame, 11, 12), 0x7F0000));
  EXPECT_TRUE(Near(At(frame, 13, 17), 0x7F0000));
  EXPECT_TRUE(Near(At(frame, 15, 12), 0x0000FF));
  EXPECT_TRUE(Near(At(frame, 17, 17), 0x0000FF));
}

TEST_F(GlDrawingTest, ClippedPartShowsExactlyThoseTexels) {
  // Red encodes the texel column times 16 and green the row times 16, so every pixel names the
  // texel it came from exactly.
  std::vector<uint32_t> pixels(256);
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x)
      pixels[y * 16 + x] = 0xFF000000 | (x * 16) << 16 | (y * 16) << 8;
  auto texture = Texture(16, 16, pixels);
  // The part from (4, 2) to (10, 8) of the texture.
  auto buffer = Buffer(PictureQuad(4, 2, 10, 8, 16, 16));
  device_->Clear(gfx::kClearTarget, kBlue, 1.0f, 0);
  Draw({.texture = texture.get(), .buffer = buffer.get(), .world = Translation(20, 20)});
  const glp::FrameImage frame = Frame();
  // Pixels 21 to 25 sample the part at the left and top edges of its
  // texels 5 to 9 and 3 to 7.
  for (uint32_t j = 0; j < 5; ++j) {
    for (uint32_t i = 0; i < 5; ++i) {
      // For example, i = 0 and j = 0 expect texel (5, 3): red 0x50 and green 0x30.
      const uint32_t expected = ((5 + i) * 16) << 16 | ((3 + j) * 16) << 8;
      EXPECT_TRUE(Near(At(frame, 21 + i, 21 + j), expected, 0)) << i << "," << j;
    }
  }
  // The part is 6 texels wide but covers only pixels 21 to 25, so pixel 20, pixel 26 and row 26
  // keep the background.
  EXPECT_TRUE(Near(At(frame, 20, 22), 0x0000FF, 0));
  EXPECT_TRUE(Near(At(frame, 26, 22), 0x0000FF, 0));
  EXPECT_TRUE(Near(At(frame, 22, 26), 0x0000FF, 0));
}

TEST_F(GlDrawingTest, LinearFilterBlendsNeighbouringTexelsWhenMagnified) {
  // Two texels, black and white, stretched over 32 pixels.
  auto texture = Texture(2, 1, {0xFF000000, 0xFFFFFFFF});
  // Each vertex is x, y, z, colour, u, v. The quad is 32 x 8 pixels and maps u from 0 to 1 across
  // two texels.
  auto buffer = Buffer({{0, 0, 1, 0xFFFFFFFF, 0, 0},
                        {0, 8, 1, 0xFFFFFFFF, 0, 1},
                        {32, 0, 1, 0xFFFFFFFF, 1, 0},
                        {32, 8, 1, 0xFFFFFFFF, 1, 1}});
  for (const auto filter : {gfx::TextureFilter::Point, gfx::TextureFilter::Linear}) {
    device_->Clear(gfx::kClearTarget, kBlue, 1.0f, 0);
    Draw({.texture = texture.get(), .buffer = buffer.get(), .filter = filter});
    const glp::FrameImage frame = Frame();
    // The low byte is blue, which for black and white stands for brightness.
    const uint32_t middle = At(frame, 15, 4) & 0xFF;
    if (filter == gfx::TextureFilter::Point) {
      // Pixel 15 lies in the left half, so the nearest texel is black.
      EXPECT_EQ(middle, 0u);
    } else {
      // Linear filtering mixes both texels near the middle, so the value lands between the two.
      EXPECT_GT(middle, 80u);
      EXPECT_LT(middle, 160u);
    }
  }
}

TEST_F(GlDrawingTest, RotatedQuadTurnsAboutItsPivot) {
  // Rows 0 to 2 red, the rest green.
  std::vector<uint32_t> pixels(64);
  // The first 24 texels are rows 0 to 2 of the 8-wide texture.
  for (int i = 0; i < 64; ++i) pixels[i] = i < 24 ? 0xFFFF0000 : 0xFF00FF00;
  auto texture = Texture(8, 8, pixels);
  auto buffer = Buffer(PictureQuad(0, 0, 8, 8, 8, 8));
  gfx::Matrix rotation = Identity();
  const float angle = std::numbers::pi_v<float> / 2;
  rotation.m[0][0] = std::cos(angle);
  rotation.m[0][1] = std::sin(angle);
  rotation.m[1][0] = -std::sin(angle);
  rotation.m[1][1] = std::cos(angle);
  // Read left to right: move the quad's centre (4, 4) to the origin, turn a quarter, move back,
  // then place the quad at (20, 30). The rotated quad still covers 20..28 x 30..38.
  const gfx::Matrix world = Multiply(
      Multiply(Multiply(Translation(-4, -4), rotation), Translation(4, 4)), Translation(20, 30));
  device_->Clear(gfx::kClearTarget, kBlue, 1.0f, 0);
  // An unturned copy at (20, 10) gives a reference for which side is on top.
  Draw({.texture = texture.get(), .buffer = buffer.get(), .world = Translation(20, 10)});
  Draw({.texture = texture.get(), .buffer = buffer.get(), .world = world});
  const glp::FrameImage frame = Frame();
  // Unturned: red on top.
  EXPECT_TRUE(Near(At(frame, 23, 11), 0xFF0000));
  EXPECT_TRUE(Near(At(frame, 23, 15), 0x00FF00));
  // A quarter turn clockwise on screen (y runs down): the top goes right.
  EXPECT_TRUE(Near(At(frame, 26, 33), 0xFF0000));
  EXPECT_TRUE(Near(At(frame, 22, 33), 0x00FF00));
  EXPECT_TRUE(Near(At(frame, 23, 31), 0x00FF00));
}

TEST_F(GlDrawingTest, APictureFramedByLinesMeetsThemOnEverySide) {
  // A picture of 8 x 6 at (20, 10) and its frame as the game's author drew
  // it: lines along x = 20 and 28, y = 10 and 16.
  auto texture = Solid(0xFFFF0000, 8, 6);
  auto picture = Buffer(PictureQuad(0, 0, 8, 6, 8, 6));
  const uint32_t white = 0xFFFFFFFF;
  // Five vertices make a closed loop of four lines, ending where they start.
  auto frame = Buffer({{20, 10, 1, white, 0, 0},
                       {28, 10, 1, white, 0, 0},
                       {28, 16, 1, white, 0, 0},
                       {20, 16, 1, white, 0, 0},
                       {20, 10, 1, white, 0, 0}});
  device_->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
  Draw({.texture = texture.get(), .buffer = picture.get(), .world = Translation(20, 10)});
  // With no texture the lines take their vertex colour. The format and other state are left from
  // the Draw above.
  device_->SetTexture(0, nullptr);
  device_->SetStreamSource(0, frame.get(), 0, sizeof(gfx::Vertex));
  // Four line primitives read all five vertices.
  ASSERT_EQ(device_->DrawPrimitive(gfx::PrimitiveType::LineStrip, 0, 4), gfx::kOk);
  const glp::FrameImage image = Frame();
  // The lines take columns 20 and 28 and rows 10 and 16; the picture fills
  // everything between them, with neither gap nor overlap.
  for (int y = 11; y <= 15; ++y) {
    EXPECT_EQ(At(image, 20, y), 0xFFFFFFu) << y;
    EXPECT_EQ(At(image, 21, y), 0xFF0000u) << y;
    EXPECT_EQ(At(image, 27, y), 0xFF0000u) << y;
    EXPECT_EQ(At(image, 28, y), 0xFFFFFFu) << y;
    EXPECT_EQ(At(image, 29, y), 0u) << y;
  }
  for (int x = 21; x <= 27; ++x) {
    EXPECT_EQ(At(image, x, 10), 0xFFFFFFu) << x;
    EXPECT_EQ(At(image, x, 11), 0xFF0000u) << x;
    EXPECT_EQ(At(image, x, 15), 0xFF0000u) << x;
    EXPECT_EQ(At(image, x, 16), 0xFFFFFFu) << x;
    EXPECT_EQ(At(image, x, 17), 0u) << x;
  }
}

// A line lights the pixels from its first point up to but not including its last, so 10..29 on row
// 20 and 5..24 in column 40 are red.
TEST_F(GlDrawingTest, LinesAndFilledRectanglesCoverTheirPixels) {
  auto line = Buffer({{10, 20, 1, 0xFFFF0000, 0, 0}, {30, 20, 1, 0xFFFF0000, 0, 0}});
  auto column = Buffer({{40, 5, 1, 0xFFFF0000, 0, 0}, {40, 25, 1, 0xFFFF0000, 0, 0}});
  auto rectangle = Buffer({{10, 30, 1, 0x8000FF00, 0, 0},
                           {20, 30, 1, 0x8000FF00, 0, 0},
                           {20, 50, 1, 0x8000FF00, 0, 0},
                           {10, 50, 1, 0x8000FF00, 0, 0}});
  device_->Clear(gfx::kClearTarget, kBlue, 1.0f, 0);
  device_->SetTexture(0, nullptr);
  // Lighting stays on otherwise, and with no lights the lines would come out black, as a later
  // test shows.
  device_->SetRenderState(gfx::RenderState::Lighting, 0);
  device_->SetFVF(gfx::kFvfXyzDiffuseTex1);
  device_->SetStreamSource(0, line.get(), 0, sizeof(gfx::Vertex));
  EXPECT_EQ(device_->DrawPrimitive(gfx::PrimitiveType::LineStrip, 0, 1), gfx::kOk);
  device_->SetStreamSource(0, column.get(), 0, sizeof(gfx::Vertex));
  EXPECT_EQ(device_->DrawPrimitive(gfx::PrimitiveType::LineStrip, 0, 1), gfx::kOk);
  device_->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
  device_->SetRenderState(gfx::RenderState::SrcBlend, static_cast<uint32_t>(gfx::Blend::SrcAlpha));
  device_->SetRenderState(gfx::RenderState::DestBlend,
                          static_cast<uint32_t>(gfx::Blend::InvSrcAlpha));
  // Modulate brings the vertex alpha into the blend even with no texture bound.
  device_->SetTextureStageState(0, gfx::TextureStageState::AlphaOp,
                                static_cast<uint32_t>(gfx::TextureOp::Modulate));
  device_->SetStreamSource(0, rectangle.get(), 0, sizeof(gfx::Vertex));
  // Two fan triangles fill the rectangle.
  EXPECT_EQ(device_->DrawPrimitive(gfx::PrimitiveType::TriangleFan, 0, 2), gfx::kOk);
  const glp::FrameImage frame = Frame();

  for (int x : {10, 15, 29}) EXPECT_TRUE(Near(At(frame, x, 20), 0xFF0000)) << x;
  for (int y : {19, 21}) EXPECT_TRUE(Near(At(frame, 15, y), 0x0000FF)) << y;
  EXPECT_TRUE(Near(At(frame, 9, 20), 0x0000FF));
  for (int y : {5, 15, 24}) EXPECT_TRUE(Near(At(frame, 40, y), 0xFF0000)) << y;
  for (int x : {39, 41}) EXPECT_TRUE(Near(At(frame, x, 15), 0x0000FF)) << x;

  for (const auto& [x, y] : {std::pair{10, 30}, std::pair{19, 49}, std::pair{15, 40}}) {
    // Alpha 0x80 green over blue gives green 255 x 128/255 = 0x80 and blue 255 x 127/255 = 0x7F.
    // The filled pixels span 10..19 and 30..49.
    EXPECT_TRUE(Near(At(frame, x, y), 0x00807F)) << x << "," << y;
  }
  for (const auto& [x, y] : {std::pair{9, 30}, std::pair{20, 30}, std::pair{10, 50}}) {
    EXPECT_TRUE(Near(At(frame, x, y), 0x0000FF)) << x << "," << y;
  }
}

TEST_F(GlDrawingTest, TexturedTriangleMapsItsCoordinates) {
  // Texels in order: red, green on the top row, then blue, white below.
  auto texture = Texture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
  auto triangle = Buffer(
      {{0, 0, 1, 0xFFFFFFFF, 0, 0}, {40, 0, 1, 0xFFFFFFFF, 1, 0}, {0, 40, 1, 0xFFFFFFFF, 0, 1}});
  device_->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
  device_->SetTexture(0, texture.get());
  device_->SetRenderState(gfx::RenderState::Lighting, 0);
  // With culling off, the triangle's winding does not matter.
  device_->SetRenderState(gfx::RenderState::CullMode, static_cast<uint32_t>(gfx::Cull::None));
  device_->SetFVF(gfx::kFvfXyzDiffuseTex1);
  device_->SetStreamSource(0, triangle.get(), 0, sizeof(gfx::Vertex));
  EXPECT_EQ(device_->DrawPrimitive(gfx::PrimitiveType::TriangleFan, 0, 1), gfx::kOk);
  const glp::FrameImage frame = Frame();
  EXPECT_TRUE(Near(At(frame, 5, 5), 0xFF0000));
  EXPECT_TRUE(Near(At(frame, 28, 5), 0x00FF00));
  EXPECT_TRUE(Near(At(frame, 5, 28), 0x0000FF));
  // (30, 30) has x + y = 60, past the hypotenuse at 40, so it keeps the black clear colour.
  EXPECT_TRUE(Near(At(frame, 30, 30), 0x000000));
}

TEST_F(GlDrawingTest, UnboundTextureSamplesAsOpaqueWhite) {
  auto texture = Solid(0xFF00FF00);
  auto buffer = Buffer(PictureQuad(0, 0, 8, 8, 8, 8, 0xFF336699));
  device_->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
  device_->SetTexture(0, texture.get());
  // Unbinding after binding must undo the green texture. The unbound sample is white, so the
  // vertex colour comes through exactly.
  device_->SetTexture(0, nullptr);
  device_->SetRenderState(gfx::RenderState::Lighting, 0);
  device_->SetFVF(gfx::kFvfXyzDiffuseTex1);
  device_->SetStreamSource(0, buffer.get(), 0, sizeof(gfx::Vertex));
  device_->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);
  const glp::FrameImage frame = Frame();
  EXPECT_TRUE(Near(At(frame, 3, 3), 0x336699, 0));
}

TEST_F(GlDrawingTest, ReleasingABoundTextureUnbindsIt) {
  auto texture = Solid(0xFF00FF00);
  auto buffer = Buffer(PictureQuad(0, 0, 8, 8, 8, 8, 0xFF336699));
  device_->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
  device_->SetTexture(0, texture.get());
  // Destroying the texture while it is still set to stage 0 must act like setting nullptr.
  texture.reset();
  device_->SetRenderState(gfx::RenderState::Lighting, 0);
  device_->SetFVF(gfx::kFvfXyzDiffuseTex1);
  device_->SetStreamSource(0, buffer.get(), 0, sizeof(gfx::Vertex));
  device_->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);
  EXPECT_TRUE(Near(At(Frame(), 3, 3), 0x336699, 0));
}

TEST_F(GlDrawingTest, LightingOnLeavesOnlyTheDiffuseAlpha) {
  // No lights exist: a lit vertex is black with its own alpha.
  auto buffer = Buffer(PictureQuad(0, 0, 8, 8, 8, 8, 0xFF336699));
  // A white background shows that the quad was drawn, and drawn in black.
  device_->Clear(gfx::kClearTarget, 0xFFFFFFFF, 1.0f, 0);
  device_->SetFVF(gfx::kFvfXyzDiffuseTex1);
  device_->SetStreamSource(0, buffer.get(), 0, sizeof(gfx::Vertex));
  device_->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);
  EXPECT_TRUE(Near(At(Frame(), 3, 3), 0x000000, 0));
}

// Lighting is never turned off here, so the plain second draw depends on state the first Draw left
// in place.
TEST_F(GlDrawingTest, StatePersistsBetweenDraws) {
  auto texture = Solid(0xFF204060);
  auto first = Buffer(PictureQuad(0, 0, 8, 8, 8, 8));
  auto second = Buffer(PictureQuad(0, 0, 8, 8, 8, 8));
  device_->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
  Draw({.texture = texture.get(),
        .buffer = first.get(),
        .world = Translation(4, 4),
        .colorPowerFactor = 0x007F0000});
  // The draw left the addition of the factor in place and only set the
  // first argument back to the texture: the next draw adds texture and factor.
  device_->SetTransform(gfx::TransformType::World, Translation(30, 30));
  device_->SetStreamSource(0, second.get(), 0, sizeof(gfx::Vertex));
  device_->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);
  const glp::FrameImage frame = Frame();
  EXPECT_TRUE(Near(At(frame, 6, 6), 0x7F0000));
  // 0x204060 + 0x7F0000 = 0x9F4060: the second draw still adds the factor.
  EXPECT_TRUE(Near(At(frame, 33, 33), 0x9F4060));
}

TEST_F(GlDrawingTest, ConsecutiveDrawsWithTheSameStateShareOneDrawCall) {
  auto texture = Solid(0xFFFFFFFF);
  auto buffer = Buffer(PictureQuad(0, 0, 8, 8, 8, 8));
  device_->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
  // Only calls made after the clear are counted.
  const size_t before = gl_->DrawCalls();
  for (int i = 0; i < 100; ++i) {
    Draw({.texture = texture.get(),
          .buffer = buffer.get(),
          .world = Translation(static_cast<float>(i % 8) * 7, static_cast<float>(i / 8) * 4)});
  }
  Frame();
  // All 100 pictures share texture and state, so the flush at Frame must issue them as one GL
  // call.
  EXPECT_EQ(gl_->DrawCalls() - before, 1u);
}

// A busy frame: two textures, rotations, tints, additive pictures, flat
// colours and lines, in an order that changes state often.
void DrawBusyScene(gfx::Device& device, const std::vector<gfx::Texture*>& textures,
                   const std::vector<gfx::VertexBuffer*>& quads, gfx::VertexBuffer* line,
                   const std::function<void(const GlDeviceTest::Picture&)>& draw) {
  // A fixed linear congruential generator with 15-bit output makes both runs draw exactly the same
  // scene.
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7FFF;
  };
  device.Clear(gfx::kClearTarget, 0xFF102030, 1.0f, 0);
  for (int i = 0; i < 300; ++i) {
    GlDeviceTest::Picture p;
    p.texture = textures[next() % textures.size()];
    p.buffer = quads[next() % quads.size()];
    const float x = static_cast<float>(next() % 60);
    const float y = static_cast<float>(next() % 60);
    p.world = GlDeviceTest::Translation(x, y);
    // Every fourth picture is also turned about the origin before being moved, since r comes first
    // in the product.
    if (i % 4 == 0) {
      const float a = static_cast<float>(next() % 360) * std::numbers::pi_v<float> / 180;
      gfx::Matrix r = GlDeviceTest::Identity();
      r.m[0][0] = std::cos(a);
      r.m[0][1] = std::sin(a);
      r.m[1][0] = -std::sin(a);
      r.m[1][1] = std::cos(a);
      p.world = GlDeviceTest::Multiply(r, p.world);
    }
    if (i % 8 == 0) p.colorPowerFactor = 0x00804020;
    p.additive = i % 5 == 0;
    p.filter = i % 3 == 0 ? gfx::TextureFilter::Linear : gfx::TextureFilter::Point;
    draw(p);
    // This holds for i = 0, 50, ..., 250, adding 6 lines to the 300 pictures.
    if (i % 50 == 0) {
      device.SetTexture(0, nullptr);
      device.SetStreamSource(0, line, 0, sizeof(gfx::Vertex));
      device.DrawPrimitive(gfx::PrimitiveType::LineStrip, 0, 1);
    }
  }
}

TEST_F(GlDrawingTest, BatchedOutputIsIdenticalToDrawingOneByOne) {
  std::vector<uint32_t> checker(256);
  for (int i = 0; i < 256; ++i) checker[i] = ((i / 16 + i % 16) % 2) ? 0xC0FF8000 : 0x6000A0FF;
  auto first = Texture(16, 16, checker);
  auto second = Solid(0xA0FFFFFF, 8, 8);
  std::vector<std::unique_ptr<gfx::VertexBuffer>> buffers;
  buffers.push_back(Buffer(PictureQuad(0, 0, 16, 16, 16, 16, 0xFFFFFFFF)));
  buffers.push_back(Buffer(PictureQuad(2, 2, 12, 9, 16, 16, 0x80FF80FF)));
  buffers.push_back(Buffer(PictureQuad(0, 0, 8, 8, 8, 8, 0xC0FFFFFF)));
  auto line = Buffer({{3, 7, 1, 0xFFFFFF00, 0, 0}, {60, 50, 1, 0xFFFFFF00, 0, 0}});
  std::vector<gfx::VertexBuffer*> quads;
  for (auto& b : buffers) quads.push_back(b.get());
  const std::vector<gfx::Texture*> textures = {first.get(), second.get()};
  auto draw = [this](const Picture& p) { Draw(p); };

  const size_t start = gl_->DrawCalls();
  DrawBusyScene(*device_, textures, quads, line.get(), draw);
  // Frame presumably flushes and ends the frame, so the second run starts with no batch pending.
  const glp::FrameImage batched = Frame();
  const size_t batchedCalls = gl_->DrawCalls() - start;

  // The same scene is drawn again with each draw sent on its own.
  gl_->SetBatching(false);
  DrawBusyScene(*device_, textures, quads, line.get(), draw);
  const glp::FrameImage single = Frame();
  const size_t singleCalls = gl_->DrawCalls() - start - batchedCalls;

  // 300 pictures plus 6 lines give 306 GL calls when nothing is merged.
  EXPECT_EQ(singleCalls, 306u);
  EXPECT_LT(batchedCalls, singleCalls);
  ASSERT_EQ(batched.argb.size(), single.argb.size());
  size_t differing = 0;
  // Any pixel that differs, even by one step, counts.
  for (size_t i = 0; i < batched.argb.size(); ++i) differing += batched.argb[i] != single.argb[i];
  EXPECT_EQ(differing, 0u);
}

TEST_F(GlDrawingTest, CullingRemovesTrianglesByTheirWindingOnScreen) {
  // The engine's quads wind counter-clockwise as seen on screen.
  auto texture = Solid(0xFFFFFFFF);
  auto buffer = Buffer(PictureQuad(0, 0, 8, 8, 8, 8));
  for (const auto& [cull, drawn] :
       {std::pair{gfx::Cull::None, true}, std::pair{gfx::Cull::Clockwise, true},
        std::pair{gfx::Cull::CounterClockwise, false}}) {
    device_->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
    // The cull mode is set before Draw and must survive it, since the expected results depend on
    // it.
    device_->SetRenderState(gfx::RenderState::CullMode, static_cast<uint32_t>(cull));
    Draw({.texture = texture.get(), .buffer = buffer.get()});
    EXPECT_EQ(At(Frame(), 3, 3), drawn ? 0xFFFFFFu : 0u) << static_cast<int>(cull);
  }
}

TEST_F(GlDrawingTest, LegacyContextDrawsTheSamePixels) {
  // The scene builds its own texture, buffers and font each time, because the device is closed and
  // opened again between the two runs.
  auto scene = [this] {
    std::vector<uint32_t> checker(256);
    for (int i = 0; i < 256; ++i) checker[i] = ((i / 16 + i % 16) % 2) ? 0xC0FF8000 : 0x6000A0FF;
    auto texture = Texture(16, 16, checker);
    auto quad = Buffer(PictureQuad(0, 0, 16, 16, 16, 16, 0xC0FFFFFF));
    auto line = Buffer({{3, 60, 1, 0xFFFFFF00, 0, 0}, {60, 3, 1, 0xFFFFFF00, 0, 0}});
    auto font = device_->CreateFont(20, 700);
    device_->Clear(gfx::kClearTarget, 0xFF102030, 1.0f, 0);
    Draw({.texture = texture.get(), .buffer = quad.get(), .world = Translation(4, 4)});
    Draw({.texture = texture.get(),
          .buffer = quad.get(),
          .world = Translation(30, 8),
          .colorPowerFactor = 0x00FF8040});
    Draw({.texture = texture.get(),
          .buffer = quad.get(),
          .world = Translation(12, 30),
          .additive = true,
          .filter = gfx::TextureFilter::Linear});
    device_->SetTexture(0, nullptr);
    device_->SetStreamSource(0, line.get(), 0, sizeof(gfx::Vertex));
    device_->DrawPrimitive(gfx::PrimitiveType::LineStrip, 0, 1);
    font->DrawText("Ab", 30, 36, 0xFFFFFFFF);
    return Frame();
  };
  const glp::FrameImage core = scene();
  Close();
  // The context is reopened at the same size with the version-2.1 context requested.
  Open(kSize, kSize, glp::ContextVersion::Legacy21);
  ASSERT_EQ(gl_->Context().Version(), glp::ContextVersion::Legacy21);
  // Together these two checks confirm the second run really used the non-core path.
  EXPECT_FALSE(gl_->Context().Api().core);
  const glp::FrameImage legacy = scene();
  ASSERT_EQ(core.argb.size(), legacy.argb.size());
  for (size_t i = 0; i < core.argb.size(); ++i) {
    // The two paths may differ by at most one step per channel.
    ASSERT_TRUE(Near(core.argb[i], legacy.argb[i], 1)) << "pixel " << i;
  }
}

TEST_F(GlDrawingTest, AMillionPointPolygonDrawsWhatIsVisible) {
  // As the engine draws a polygon: one line per edge from one buffer. The
  // edges run along row 10 far beyond both sides of the back buffer.
  constexpr int kPoints = 1000000;
  // One buffer, big enough for two vertices, is rewritten for every edge.
  auto buffer = device_->CreateVertexBuffer(2 * sizeof(gfx::Vertex), gfx::kFvfXyzDiffuseTex1);
  device_->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
  device_->SetTexture(0, nullptr);
  device_->SetRenderState(gfx::RenderState::Lighting, 0);
  device_->SetFVF(gfx::kFvfXyzDiffuseTex1);
  device_->SetStreamSource(0, buffer.get(), 0, sizeof(gfx::Vertex));
  for (int i = 0; i < kPoints; ++i) {
    // x runs from -250000 to 249999.5 in half-pixel steps, so the segments tile row 10 far past
    // both sides.
    const float x = static_cast<float>(i - kPoints / 2) * 0.5f;
    gfx::Vertex* v = buffer->Lock();
    v[0] = {x, 10, 1, 0xFFFFFFFF, 0, 0};
    v[1] = {x + 0.5f, 10, 1, 0xFFFFFFFF, 0, 0};
    buffer->Unlock();
    // Each draw must use the vertices the buffer holds when it is issued, because the next loop
    // pass overwrites them. Otherwise most of the row would stay black.
    ASSERT_EQ(device_->DrawPrimitive(gfx::PrimitiveType::LineStrip, 0, 1), gfx::kOk);
  }
  const glp::FrameImage frame = Frame();
  for (int x = 0; x < kSize; ++x) {
    // Every column of row 10 is lit and row 11 stays black, so the million short segments neither
    // leave gaps nor spill onto the next row.
    EXPECT_EQ(At(frame, x, 10), 0xFFFFFFu) << x;
    EXPECT_EQ(At(frame, x, 11), 0u) << x;
  }
}

TEST_F(GlDrawingTest, DrawRejectsCallsTheBufferCannotServe) {
  auto buffer = Buffer(PictureQuad(0, 0, 8, 8, 8, 8));
  device_->SetFVF(gfx::kFvfXyzDiffuseTex1);
  // No stream source is set yet.
  EXPECT_EQ(device_->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2), gfx::kInvalidCall);
  device_->SetStreamSource(0, buffer.get(), 0, sizeof(gfx::Vertex));
  // Three strip triangles need 5 vertices, but the buffer holds 4.
  EXPECT_EQ(device_->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 3), gfx::kInvalidCall);
  // Starting at vertex 1, two triangles need vertices 1 to 4, one more than the buffer has.
  EXPECT_EQ(device_->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 1, 2), gfx::kInvalidCall);
  EXPECT_EQ(device_->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2), gfx::kOk);
  buffer.reset();  // released while bound: as if unbound
  EXPECT_EQ(device_->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2), gfx::kInvalidCall);
}

}  // namespace
