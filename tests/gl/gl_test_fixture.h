/*
 * Shared fixture for the GL tests: it opens a real GL device on a hidden SDL window, with frame
 * readback on, and gives tests helpers that build the engine's inputs and inspect the output. Open
 * creates the window, system and device in that order, sets the engine's top-left projection and
 * turns culling off. Close releases them in reverse order, and tests that need another size or
 * window call Close and then Open again. The texture helpers encode pixels as PNG or JPEG in
 * memory and load them through the device, Buffer and PictureQuad build vertex data, Draw replays
 * the engine's calls for one picture, and Frame, At and Near present and compare pixels.
 */
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_system.h"
#include "platform/sdl/game_window.h"
#include "ports/graphics_device.h"

// A real GL device on a hidden SDL window. Tests run on SDL's offscreen
// driver (EGL, Mesa llvmpipe) unless the environment names another.
class GlDeviceTest : public ::testing::Test {
 public:
  // Width and height of the back buffer and window opened by the default SetUp.
  static constexpr int kSize = 64;

  void SetUp() override { Open(kSize, kSize); }
  void TearDown() override { Close(); }

  // Any context version, or exactly the one given. The window has the back
  // buffer's size unless another is given (then the device draws offscreen).
  void Open(int width, int height, std::optional<glp::ContextVersion> version = std::nullopt,
            int windowWidth = 0, int windowHeight = 0) {
    // The offscreen driver is chosen only when SDL_VIDEODRIVER is unset, so an explicit
    // environment setting wins.
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // ASSERT returns from this void method on failure, so a derived SetUp must check
    // HasFatalFailure before using device_.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << "SDL video: " << SDL_GetError();
    // Zero window sizes fall back to the back-buffer size: Open(40, 24) makes a 40x24 window,
    // while Open(40, 24, std::nullopt, 80, 48) makes an 80x48 window with a 40x24 back buffer.
    window_ = SDL_CreateWindow("gl test", 0, 0, windowWidth > 0 ? windowWidth : width,
                               windowHeight > 0 ? windowHeight : height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << "no SDL window for OpenGL: " << SDL_GetError();
    gameWindow_.sdl = window_;
    // Tests look at every frame they present.
    system_ = std::make_unique<glp::GlSystem>(&gameWindow_, glp::FrameReadback::On);
    gfx::PresentParameters params;
    params.backBufferWidth = static_cast<uint32_t>(width);
    params.backBufferHeight = static_cast<uint32_t>(height);
    params.backBufferFormat = gfx::Format::X8R8G8B8;
    params.windowed = true;
    params.deviceWindow = &gameWindow_;
    // With a version, the device is made directly on the window with that context version; without
    // one it goes through the system as the engine's devices do.
    const gfx::HResult created =
        version ? glp::GlDevice::Create(window_, params, *version, glp::FrameReadback::On, device_)
                : system_->CreateDevice(0, &gameWindow_, params, device_);
    ASSERT_EQ(created, gfx::kOk) << "no OpenGL device could be created on the \""
                                 << SDL_GetCurrentVideoDriver()
                                 << "\" video driver; these tests need Mesa (llvmpipe) with EGL: "
                                 << SDL_GetError();
    // gl_ is a non-owning view of device_ for GL-only calls such as PresentedFrame and
    // SetShortcuts, and is valid only while device_ holds that device.
    gl_ = dynamic_cast<glp::GlDevice*>(device_.get());
    ASSERT_NE(gl_, nullptr);
    Ortho(width, height);
    // As the engine sets up every device: no culling.
    device_->SetRenderState(gfx::RenderState::CullMode, static_cast<uint32_t>(gfx::Cull::None));
  }

  void Close() {
    // The device goes before the system and the window it was made for; window_ is nulled, so a
    // second Close finds nothing to destroy.
    device_.reset();
    system_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
  }

  // The engine's projection: logical pixels, origin top-left, y downward.
  void Ortho(int width, int height) {
    // Row-vector layout with translation in row 3: x maps to 2x/width - 1 and y to 1 - 2y/height.
    // For width 64, x 0 goes to -1 and x 64 to 1, y 0 goes to 1 (the top) and y 64 to -1; z maps
    // to z/2 + 1/2, so the quads' z of 1 stays at 1.
    gfx::Matrix m{};
    m.m[0][0] = 2.0f / static_cast<float>(width);
    m.m[1][1] = -2.0f / static_cast<float>(height);
    m.m[2][2] = 0.5f;
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    m.m[3][2] = 0.5f;
    m.m[3][3] = 1.0f;
    device_->SetTransform(gfx::TransformType::Projection, m);
  }

  static gfx::Matrix Identity() {
    gfx::Matrix m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
  }

  // Same row-3 layout as the projection, so the world transform moves points by x and y pixels.
  static gfx::Matrix Translation(float x, float y) {
    gfx::Matrix m = Identity();
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
  }

  // Plain 4x4 product r = a times b; with row vectors a point is transformed by a first and b
  // second.
  static gfx::Matrix Multiply(const gfx::Matrix& a, const gfx::Matrix& b) {
    gfx::Matrix r{};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
  }

  // What save writes for the surface, as a file in memory.
  template <typename Save>
  static std::string Encoded(SDL_Surface* surface, Save save) {
    // Twice the raw pixel bytes plus 4096 is taken as room enough for the encoded file; its length
    // is the stream position after saving, not the buffer size.
    std::vector<char> buffer(static_cast<size_t>(surface->pitch) * surface->h * 2 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
    save(surface, rw);
    const auto size = static_cast<size_t>(SDL_RWtell(rw));
    SDL_RWclose(rw);
    return std::string(buffer.data(), size);
  }

  template <typename Save>
  static std::string EncodedArgb(int width, int height, const std::vector<uint32_t>& argb,
                                 Save save) {
    // A surface made with SDL's From call uses the given memory without copying it and needs a
    // mutable pointer, so a local copy backs the surface until it is freed.
    std::vector<uint32_t> copy = argb;
    // A pitch of width * 4 means the rows are packed with no padding.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(copy.data(), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_ARGB8888);
    std::string bytes = Encoded(surface, save);
    SDL_FreeSurface(surface);
    return bytes;
  }

  // Encodes pixels (0xAARRGGBB, rows top first) as a PNG file in memory.
  static std::string Png(int width, int height, const std::vector<uint32_t>& argb) {
    return EncodedArgb(width, height, argb,
                       [](SDL_Surface* surface, SDL_RWops* rw) { IMG_SavePNG_RW(surface, rw, 0); });
  }

  // Encodes pixels (0xAARRGGBB, rows top first; alpha is dropped) as a JPEG
  // file in memory.
  static std::string Jpeg(int width, int height, const std::vector<uint32_t>& argb) {
    return EncodedArgb(width, height, argb, [](SDL_Surface* surface, SDL_RWops* rw) {
      // Quality 90; JPEG is lossy, so decoded channels differ slightly from the input, and the
      // JPEG checks allow a tolerance.
      IMG_SaveJPG_RW(surface, rw, 0, 90);
    });
  }

  std::unique_ptr<gfx::Texture> Texture(int width, int height, const std::vector<uint32_t>& argb,
                                        gfx::Format format = gfx::Format::A8R8G8B8) {
    std::unique_ptr<gfx::Texture> texture;
    // Loads through the device's in-memory loader with the requested format; EXPECT rather than
    // ASSERT, so on failure this returns null and the caller must check.
    EXPECT_EQ(device_->CreateTextureFromFileInMemoryEx(Png(width, height, argb), format, texture),
              gfx::kOk);
    return texture;
  }

  std::unique_ptr<gfx::Texture> Solid(uint32_t argb, int width = 8, int height = 8) {
    // width * height pixels of one colour, 8x8 unless given.
    return Texture(width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, argb));
  }

  std::unique_ptr<gfx::VertexBuffer> Buffer(const std::vector<gfx::Vertex>& vertices) {
    auto buffer = device_->CreateVertexBuffer(
        static_cast<uint32_t>(vertices.size() * sizeof(gfx::Vertex)), gfx::kFvfXyzDiffuseTex1);
    // Lock exposes the buffer's vertex memory, sized at creation for exactly vertices.size()
    // vertices.
    gfx::Vertex* out = buffer->Lock();
    std::copy(vertices.begin(), vertices.end(), out);
    buffer->Unlock();
    return buffer;
  }

  // A picture quad as the engine writes it: inset by half a pixel, the
  // texture by half a texel, strip order top-left, bottom-left, top-right,
  // bottom-right. (l, t, r, b) are the texels shown, (w, h) the texture size.
  static std::vector<gfx::Vertex> PictureQuad(float l, float t, float r, float b, float w, float h,
                                              uint32_t diffuse = 0xFFFFFFFF) {
    // For (0, 0, 8, 8, 8, 8) the corners sit at 0.5 and 7.5 and u, v run from 0.5/8 = 0.0625 to
    // 7.5/8 = 0.9375. The quad starts at the origin, and the world transform places it.
    const float width = r - l;
    const float height = b - t;
    const float uL = (l + 0.5f) / w, vT = (t + 0.5f) / h;
    const float uR = (r - 0.5f) / w, vB = (b - 0.5f) / h;
    return {{0.5f, 0.5f, 1.0f, diffuse, uL, vT},
            {0.5f, height - 0.5f, 1.0f, diffuse, uL, vB},
            {width - 0.5f, 0.5f, 1.0f, diffuse, uR, vT},
            {width - 0.5f, height - 0.5f, 1.0f, diffuse, uR, vB}};
  }

  // One Draw's inputs; texture and buffer are not owned and must stay alive through the call.
  struct Picture {
    gfx::Texture* texture = nullptr;
    gfx::VertexBuffer* buffer = nullptr;
    gfx::Matrix world = Identity();
    uint32_t colorPowerFactor = 0;  // non-zero: the flat-colour mode with this factor
    bool additive = false;
    // Used for both magnification and minification.
    gfx::TextureFilter filter = gfx::TextureFilter::Point;
  };

  // The device calls of one picture draw, in the engine's order.
  void Draw(const Picture& p) {
    using gfx::RenderState;
    using gfx::TextureStageState;
    device_->SetTransform(gfx::TransformType::World, p.world);
    device_->SetTexture(0, p.texture);
    device_->SetRenderState(RenderState::Lighting, 0);
    device_->SetFVF(gfx::kFvfXyzDiffuseTex1);
    device_->SetStreamSource(0, p.buffer, 0, sizeof(gfx::Vertex));
    device_->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device_->SetRenderState(RenderState::SrcBlend, static_cast<uint32_t>(gfx::Blend::SrcAlpha));
    device_->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(gfx::Blend::InvSrcAlpha));
    // Flat-colour mode: stage 0 adds the texture factor to the Temp argument instead of modulating
    // texture by diffuse.
    if (p.colorPowerFactor != 0) {
      device_->SetRenderState(RenderState::TextureFactor, p.colorPowerFactor);
      device_->SetTextureStageState(0, TextureStageState::ColorOp,
                                    static_cast<uint32_t>(gfx::TextureOp::Add));
      device_->SetTextureStageState(0, TextureStageState::ColorArg1,
                                    static_cast<uint32_t>(gfx::TextureArg::Temp));
      device_->SetTextureStageState(0, TextureStageState::ColorArg2,
                                    static_cast<uint32_t>(gfx::TextureArg::TFactor));
    } else {
      device_->SetTextureStageState(0, TextureStageState::ColorArg1,
                                    static_cast<uint32_t>(gfx::TextureArg::Texture));
      device_->SetTextureStageState(0, TextureStageState::ColorArg2,
                                    static_cast<uint32_t>(gfx::TextureArg::Diffuse));
      device_->SetTextureStageState(0, TextureStageState::ColorOp,
                                    static_cast<uint32_t>(gfx::TextureOp::Modulate));
    }
    // Replaces only the destination factor set above, giving SrcAlpha, One.
    if (p.additive) {
      device_->SetRenderState(RenderState::DestBlend, static_cast<uint32_t>(gfx::Blend::One));
    }
    // Set in both modes; the alpha arguments are left as they are.
    device_->SetTextureStageState(0, TextureStageState::AlphaOp,
                                  static_cast<uint32_t>(gfx::TextureOp::Modulate));
    device_->SetSamplerState(0, gfx::SamplerState::MagFilter, static_cast<uint32_t>(p.filter));
    device_->SetSamplerState(0, gfx::SamplerState::MinFilter, static_cast<uint32_t>(p.filter));
    EXPECT_EQ(device_->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2), gfx::kOk);
    // Afterwards blending is off, ColorArg1 is back to the texture and world is back to identity.
    // ColorOp, ColorArg2 and the texture factor from a flat-colour draw stay as set.
    device_->SetRenderState(RenderState::AlphaBlendEnable, 0);
    device_->SetTextureStageState(0, TextureStageState::ColorArg1,
                                  static_cast<uint32_t>(gfx::TextureArg::Texture));
    device_->SetTransform(gfx::TransformType::World, Identity());
  }

  // Present must succeed; the returned image is what readback captured at that present, which
  // relies on the FrameReadback::On given in Open.
  glp::FrameImage Frame() {
    EXPECT_EQ(device_->Present(), gfx::kOk);
    return gl_->PresentedFrame();
  }

  static uint32_t At(const glp::FrameImage& image, int x, int y) {
    // Row-major index, rows of width pixels; the alpha byte is masked off, so callers compare RGB
    // only.
    return image.argb[static_cast<size_t>(y) * image.width + x] & 0xFFFFFF;
  }

  // Red, green and blue each within the tolerance.
  static ::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 2) {
    // Checks blue, green and red at shifts 0, 8 and 16, never alpha: Near(0x64C801, 0x64C800)
    // passes with the default 2 and fails with 0.
    for (int shift = 0; shift <= 16; shift += 8) {
      const int a = static_cast<int>((actual >> shift) & 0xFF);
      const int e = static_cast<int>((expected >> shift) & 0xFF);
      if (std::abs(a - e) > tolerance) {
        char text[96];
        std::snprintf(text, sizeof text, "pixel %06X, expected %06X (tolerance %d)",
                      static_cast<unsigned>(actual), static_cast<unsigned>(expected), tolerance);
        return ::testing::AssertionFailure() << text;
      }
    }
    return ::testing::AssertionSuccess();
  }

  SDL_Window* window_ = nullptr;
  // The game window given to the system and device; OwnWindow in the system tests points it at a
  // new SDL window.
  gfx::GameWindow gameWindow_;
  std::unique_ptr<glp::GlSystem> system_;
  std::unique_ptr<gfx::Device> device_;
  glp::GlDevice* gl_ = nullptr;
};
