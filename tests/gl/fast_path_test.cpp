// Every shortcut the device takes against the plain way of drawing a frame
// is checked here the same way: one scene drawn both ways, every pixel equal.

#include <cmath>
#include <numbers>

#include "gl_test_fixture.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 80;

// A frame as a game draws it: the frame loop's clear, black rectangle and
// border lines, an opaque background picture, translucent, turned, tinted,
// additive and magnified pictures, lines and half-transparent rectangles
// (some with edges through pixel centres), triangles and text. Frame n
// moves a few of its parts.
class Scene {
 public:
  explicit Scene(GlDeviceTest& test) : test_(test), device_(*test.device_) {
    std::vector<uint32_t> checker(256);
    for (int i = 0; i < 256; ++i) checker[i] = ((i / 16 + i % 16) % 2) ? 0xC0FF8000 : 0x6000A0FF;
    translucent_ = test.Texture(16, 16, checker);
    std::vector<uint32_t> wall(64 * 64);
    for (int i = 0; i < 64 * 64; ++i) {
      wall[i] = 0xFF000000u | static_cast<uint32_t>((i % 64) * 4) << 16 |
                static_cast<uint32_t>((i / 64) * 4) << 8 | static_cast<uint32_t>(i * 7 % 256);
    }
    opaque_ = test.Texture(64, 64, wall);
    background_ = test.Buffer(GlDeviceTest::PictureQuad(0, 0, 64, 64, 64, 64));
    quads_.push_back(test.Buffer(GlDeviceTest::PictureQuad(0, 0, 16, 16, 16, 16)));
    quads_.push_back(test.Buffer(GlDeviceTest::PictureQuad(2, 2, 12, 9, 16, 16, 0x80FF80FF)));
    quads_.push_back(test.Buffer(GlDeviceTest::PictureQuad(8, 8, 40, 24, 64, 64, 0xD0FFFFFF)));
    font_ = device_.CreateFont(20, 700);
  }

  void Draw(int frame) {
    device_.Clear(gfx::kClearTarget, 0xFF0000FF, 1.0f, 0);
    Rectangle(0, 0, kWidth + 20, kHeight, 0xFF000000);
    Line(0, 0, 0, kHeight, 0xFF000000);
    Line(0, 0, kWidth, 0, 0xFF000000);
    Line(kWidth, 0, kWidth, kHeight, 0xFF000000);
    Line(0, kHeight, kWidth, kHeight, 0xFF000000);

    GlDeviceTest::Picture wall{.texture = opaque_.get(), .buffer = background_.get()};
    wall.world = GlDeviceTest::Multiply(Scale(1.5f, 1.25f), GlDeviceTest::Translation(0, 0));
    wall.filter = gfx::TextureFilter::Linear;
    test_.Draw(wall);

    uint32_t seed = 4711;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) & 0x7FFF;
    };
    for (int i = 0; i < 40; ++i) {
      GlDeviceTest::Picture p;
      p.texture = i % 7 == 0 ? opaque_.get() : translucent_.get();
      p.buffer = quads_[next() % quads_.size()].get();
      float x = static_cast<float>(next() % (kWidth - 8));
      const float y = static_cast<float>(next() % (kHeight - 8));
      if (i == 17) x += static_cast<float>(frame);  // the one that walks
      p.world = GlDeviceTest::Translation(x, y);
      if (i % 4 == 0) p.world = GlDeviceTest::Multiply(Turn(next() % 360), p.world);
      if (i % 9 == 0) p.world = GlDeviceTest::Multiply(Scale(2, 2), p.world);
      if (i % 8 == 0) p.colorPowerFactor = 0x00804020;
      p.additive = i % 5 == 0;
      p.filter = i % 3 == 0 ? gfx::TextureFilter::Linear : gfx::TextureFilter::Point;
      test_.Draw(p);
      if (i % 6 == 0) {
        Line(static_cast<float>(next() % kWidth), static_cast<float>(next() % kHeight),
             static_cast<float>(next() % kWidth), static_cast<float>(next() % kHeight), 0xFFFFFF00);
        Rectangle(static_cast<float>(next() % kWidth) + 0.5f,
                  static_cast<float>(next() % kHeight) + 0.5f, 20, 12, 0x8000FF80);
      }
    }
    Triangle();
    font_->DrawText("Quay 7", 4, 50, 0xFFFFFFFF);
    font_->DrawText("ab", 40 + frame, 20, 0xC0FF4000);
  }

 private:
  static gfx::Matrix Scale(float x, float y) {
    gfx::Matrix m = GlDeviceTest::Identity();
    m.m[0][0] = x;
    m.m[1][1] = y;
    return m;
  }

  static gfx::Matrix Turn(uint32_t degrees) {
    const float a = static_cast<float>(degrees) * std::numbers::pi_v<float> / 180;
    gfx::Matrix r = GlDeviceTest::Identity();
    r.m[0][0] = std::cos(a);
    r.m[0][1] = std::sin(a);
    r.m[1][0] = -std::sin(a);
    r.m[1][1] = std::cos(a);
    return r;
  }

  // The device calls of the engine's lines and filled rectangles.
  void Shape(std::vector<gfx::Vertex> vertices, bool filled) {
    shapes_.push_back(test_.Buffer(vertices));
    gfx::Matrix flat = GlDeviceTest::Identity();
    flat.m[2][2] = 0;
    device_.SetTransform(gfx::TransformType::World, flat);
    device_.SetTexture(0, nullptr);
    device_.SetStreamSource(0, shapes_.back().get(), 0, sizeof(gfx::Vertex));
    device_.SetRenderState(gfx::RenderState::Lighting, 0);
    device_.SetFVF(gfx::kFvfXyzDiffuseTex1);
    if (filled) {
      device_.SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
      device_.SetRenderState(gfx::RenderState::SrcBlend,
                             static_cast<uint32_t>(gfx::Blend::SrcAlpha));
      device_.SetRenderState(gfx::RenderState::DestBlend,
                             static_cast<uint32_t>(gfx::Blend::InvSrcAlpha));
      device_.SetTextureStageState(0, gfx::TextureStageState::AlphaOp,
                                   static_cast<uint32_t>(gfx::TextureOp::Modulate));
      device_.DrawPrimitive(gfx::PrimitiveType::TriangleFan, 0, 2);
    } else {
      device_.DrawPrimitive(gfx::PrimitiveType::LineStrip, 0, 1);
    }
    device_.SetTransform(gfx::TransformType::World, GlDeviceTest::Identity());
  }

  void Line(float x1, float y1, float x2, float y2, uint32_t color) {
    Shape({{x1, y1, 1, color, 0, 0}, {x2, y2, 1, color, 0, 0}}, false);
  }

  void Rectangle(float x, float y, float w, float h, uint32_t color) {
    Shape({{x, y, 1, color, 0, 0},
           {x + w, y, 1, color, 0, 0},
           {x + w, y + h, 1, color, 0, 0},
           {x, y + h, 1, color, 0, 0}},
          true);
  }

  void Triangle() {
    shapes_.push_back(test_.Buffer({{60, 40, 1, 0xFFFF0000, 0, 0},
                                    {90, 44, 1, 0x8000FF00, 1, 0},
                                    {70, 75, 1, 0xFF0000FF, 0, 1}}));
    device_.SetTexture(0, translucent_.get());
    device_.SetStreamSource(0, shapes_.back().get(), 0, sizeof(gfx::Vertex));
    device_.DrawPrimitive(gfx::PrimitiveType::TriangleFan, 0, 1);
    device_.SetRenderState(gfx::RenderState::AlphaBlendEnable, 0);
    device_.DrawPrimitive(gfx::PrimitiveType::LineStrip, 0, 1);
  }

  GlDeviceTest& test_;
  gfx::Device& device_;
  std::unique_ptr<gfx::Texture> translucent_;
  std::unique_ptr<gfx::Texture> opaque_;
  std::unique_ptr<gfx::VertexBuffer> background_;
  std::vector<std::unique_ptr<gfx::VertexBuffer>> quads_;
  std::vector<std::unique_ptr<gfx::VertexBuffer>> shapes_;
  std::unique_ptr<gfx::Font> font_;
};

class GlFastPathTest : public GlDeviceTest {
 protected:
  void SetUp() override { Open(kWidth, kHeight); }

  // The frames of the scene, drawn on the device as it is now.
  std::vector<glp::FrameImage> Frames(std::initializer_list<int> frames) {
    Scene scene(*this);
    std::vector<glp::FrameImage> images;
    for (int frame : frames) {
      scene.Draw(frame);
      images.push_back(Frame());
    }
    return images;
  }

  static ::testing::AssertionResult Same(const glp::FrameImage& a, const glp::FrameImage& b) {
    if (a.width != b.width || a.height != b.height) {
      return ::testing::AssertionFailure() << "sizes differ";
    }
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < a.argb.size(); ++i) {
      if ((a.argb[i] & 0xFFFFFF) == (b.argb[i] & 0xFFFFFF)) continue;
      if (differing++ == 0) first = i;
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " pixels differ, the first at ("
                                         << first % a.width << ", " << first / a.width << ")";
  }
};

TEST_F(GlFastPathTest, DrawingIntoTheWindowMatchesTheOffscreenBuffer) {
  const std::vector<glp::FrameImage> window = Frames({0});
  ASSERT_TRUE(gl_->DrawsIntoWindow());
  Close();
  Open(kWidth, kHeight, std::nullopt, kWidth + 32, kHeight + 16);
  const std::vector<glp::FrameImage> offscreen = Frames({0});
  ASSERT_FALSE(gl_->DrawsIntoWindow());
  EXPECT_TRUE(Same(window[0], offscreen[0]));
}

TEST_F(GlFastPathTest, AWindowTakingTheSizeAfterTheDeviceIsMadeShowsTheSameFrames) {
  // The host makes the device before the window takes the game's size. What
  // is drawn into is chosen at the first frame; here (SDL's offscreen
  // driver) the window's pixel buffer keeps its first size, so only the
  // offscreen buffer can hold the frames.
  const std::vector<glp::FrameImage> expected = Frames({0, 1});
  Close();
  Open(kWidth, kHeight, std::nullopt, kWidth + 32, kHeight + 16);
  SDL_SetWindowSize(window_, kWidth, kHeight);
  const std::vector<glp::FrameImage> frames = Frames({0, 1});
  EXPECT_TRUE(Same(expected[0], frames[0]));
  EXPECT_TRUE(Same(expected[1], frames[1]));
}

TEST_F(GlFastPathTest, ShortcutsLeaveEveryPixelAsTheyWouldBe) {
  // The first frame makes its glyphs, so it is drawn in parts and compares
  // with nothing; the next one is the same drawing, then parts move.
  const std::initializer_list<int> frames = {0, 0, 1, 1, 2};
  const std::vector<glp::FrameImage> quick = Frames(frames);
  const glp::ShortcutCounts taken = gl_->Shortcuts();
  gl_->SetShortcuts(false);
  const std::vector<glp::FrameImage> plain = Frames(frames);
  for (size_t i = 0; i < quick.size(); ++i) EXPECT_TRUE(Same(quick[i], plain[i])) << "frame " << i;
  // The frame loop's black rectangle became a clear, the opaque background
  // was drawn without blending, the second frame 1 was not drawn again and
  // frames 1 and 2 were drawn only where they differ from their previous.
  EXPECT_EQ(taken.fillsAsClears, 5u);
  EXPECT_GE(taken.unblendedDraws, 5u);
  EXPECT_EQ(taken.repeatedFrames, 1u);
  EXPECT_EQ(taken.patchedFrames, 2u);
  EXPECT_GE(taken.tintsInVertices, 5u);
}

// One-colour pictures among plain ones of the same texture stay in their
// run: the colour travels in the vertices, not in a state of its own.
TEST_F(GlFastPathTest, TintedPicturesShareTheRunOfPlainOnes) {
  Scene scene(*this);  // for its textures
  std::vector<uint32_t> pixels(64);
  for (int i = 0; i < 64; ++i) pixels[i] = (i % 3 ? 0xFF000000u : 0x80000000u) | (i * 0x030507u);
  auto texture = Texture(8, 8, pixels);
  auto quad = Buffer(PictureQuad(0, 0, 8, 8, 8, 8, 0xC0FFFFFF));
  auto frame = [&] {
    device_->Clear(gfx::kClearTarget, 0xFF203040, 1.0f, 0);
    device_->BeginScene();
    for (int i = 0; i < 12; ++i) {
      Picture p{.texture = texture.get(), .buffer = quad.get()};
      p.world = Translation(static_cast<float>(i * 7), static_cast<float>(i * 5));
      if (i % 3 == 1) p.colorPowerFactor = 0x00A05010u + static_cast<uint32_t>(i);
      Draw(p);
    }
    device_->EndScene();
    const size_t before = gl_->DrawCalls();
    const glp::FrameImage image = Frame();
    return std::pair{image, gl_->DrawCalls() - before};
  };
  const auto [quick, quickCalls] = frame();
  gl_->SetShortcuts(false);
  const auto [plain, plainCalls] = frame();
  EXPECT_TRUE(Same(quick, plain));
  EXPECT_EQ(quickCalls, 1u);
  EXPECT_EQ(plainCalls, 9u);  // P T PP T PP T PP T P
}

}  // namespace
