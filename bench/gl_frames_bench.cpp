// Whole frames on the OpenGL device at 1280 x 1024: many 32 x 32 pictures
// from one atlas, driven with the device calls the engine makes per picture.
// Runs on SDL's offscreen driver unless SDL_VIDEODRIVER names another.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_system.h"
#include "platform/sdl/game_window.h"
#include "support/matrix_math.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
// The atlas is 512 / 32 = 16 cells wide and high, so pictures cycle through its 256 cells.
constexpr int kAtlas = 512;
constexpr int kCell = 32;

gfx::Matrix Translation(float x, float y) { return gfx::Translation(x, y, 0); }

// Each pixel has alpha 0xC0, red x/2, green y/2 and blue 0x40; for example (100, 60) gives
// 0xC0321E40. The image is then encoded as a PNG in memory with SDL_image.
std::string AtlasPng() {
  std::vector<uint32_t> pixels(kAtlas * kAtlas);
  for (int y = 0; y < kAtlas; ++y)
    for (int x = 0; x < kAtlas; ++x)
      pixels[y * kAtlas + x] = 0xC0000000u | static_cast<uint32_t>(x / 2) << 16 |
                               static_cast<uint32_t>(y / 2) << 8 | 0x40;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kAtlas, kAtlas, 32,
                                                            kAtlas * 4, SDL_PIXELFORMAT_ARGB8888);
  // The PNG goes into a fixed buffer of twice the raw pixel bytes, and its length is the stream
  // position after the save.
  std::vector<char> buffer(kAtlas * kAtlas * 8);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  IMG_SavePNG_RW(surface, rw, 0);
  const auto size = static_cast<size_t>(SDL_RWtell(rw));
  SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  return std::string(buffer.data(), size);
}

// Each picture owns a four-vertex buffer, its world matrix and whether it is drawn with the tint
// states.
struct Picture {
  std::unique_ptr<gfx::VertexBuffer> buffer;
  gfx::Matrix world;
  bool tinted = false;
};

// range(0) is the picture count and range(1) turns the GL device's batching on or off.
void BM_GlFrames(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool batching = state.range(1) != 0;
  if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("SDL video cannot start");
    return;
  }
  SDL_Window* window =
      SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  gfx::GameWindow gameWindow{window};
  // Every frame is read back, so that every frame is really drawn: the
  // offscreen driver's present draws nothing by itself.
  glp::GlSystem system(&gameWindow, glp::FrameReadback::On);
  gfx::PresentParameters params;
  params.backBufferWidth = kWidth;
  params.backBufferHeight = kHeight;
  params.windowed = true;
  std::unique_ptr<gfx::Device> device;
  if (window == nullptr || system.CreateDevice(0, &gameWindow, params, device) != gfx::kOk) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  // Batching and the draw-call count belong to GlDevice, so the generic device is cast to it.
  auto& gl = dynamic_cast<glp::GlDevice&>(*device);
  gl.SetBatching(batching);

  std::unique_ptr<gfx::Texture> atlas;
  device->CreateTextureFromFileInMemory(AtlasPng(), atlas);

  // The engine's projection: logical pixels, origin top-left, y downward.
  device->SetTransform(gfx::TransformType::Projection,
                       gfx::OrthoOffCenterLH(0, kWidth, kHeight, 0, -1, 1));
  // With culling off, the quads draw whatever their winding under the y-down projection and the
  // rotations.
  device->SetRenderState(gfx::RenderState::CullMode, static_cast<uint32_t>(gfx::Cull::None));

  std::vector<Picture> pictures(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Picture& p = pictures[static_cast<size_t>(i)];
    // Column i % 16 and row i / 16 % 16; for i = 37 the cell starts at (160, 64).
    const float l = static_cast<float>((i % 16) * kCell);
    const float t = static_cast<float>((i / 16 % 16) * kCell);
    // Texture coordinates are inset half a texel so point sampling stays inside the cell; for i =
    // 37, uL = 160.5 / 512.
    const float uL = (l + 0.5f) / kAtlas, vT = (t + 0.5f) / kAtlas;
    const float uR = (l + kCell - 0.5f) / kAtlas, vB = (t + kCell - 0.5f) / kAtlas;
    p.buffer = device->CreateVertexBuffer(4 * sizeof(gfx::Vertex), gfx::kFvfXyzDiffuseTex1);
    gfx::Vertex* v = p.buffer->Lock();
    // Vertices in triangle-strip order: top-left, bottom-left, top-right, bottom-right.
    v[0] = {0.5f, 0.5f, 1, 0xFFFFFFFF, uL, vT};
    v[1] = {0.5f, kCell - 0.5f, 1, 0xFFFFFFFF, uL, vB};
    v[2] = {kCell - 0.5f, 0.5f, 1, 0xFFFFFFFF, uR, vT};
    v[3] = {kCell - 0.5f, kCell - 0.5f, 1, 0xFFFFFFFF, uR, vB};
    p.buffer->Unlock();
    // Positions are spread over the back buffer minus one cell, so a picture never starts off
    // screen; i = 37 lands at (121, 969).
    const float x = static_cast<float>((i * 37) % (kWidth - kCell));
    const float y = static_cast<float>((i * 53) % (kHeight - kCell));
    // Every fourth picture turns by i % 360 degrees about its centre: moved so the centre is at
    // the origin, rotated, moved back, then placed at (x, y), the matrices applied left to right.
    gfx::Matrix world = Translation(-16, -16);
    if (i % 4 == 0) {
      const float a = static_cast<float>(i % 360) * std::numbers::pi_v<float> / 180;
      gfx::Matrix r = gfx::Identity();
      r.m[0][0] = std::cos(a);
      r.m[0][1] = std::sin(a);
      r.m[1][0] = -std::sin(a);
      r.m[1][1] = std::cos(a);
      world = gfx::Multiply(world, r);
    }
    p.world = gfx::Multiply(gfx::Multiply(world, Translation(16, 16)), Translation(x, y));
    // Every eighth picture takes the tint path in the loop below.
    p.tinted = i % 8 == 0;
  }

  using gfx::RenderState;
  using gfx::TextureStageState;
  // Casts an enumerator to the uint32_t the state setters take.
  auto u = [](auto value) { return static_cast<uint32_t>(value); };
  uint32_t frame = 0;
  for (auto _ : state) {
    // A background that changes every frame: no frame repeats the one
    // before, which the device would not draw again.
    device->Clear(gfx::kClearTarget, 0xFF0000FF | (++frame & 1) << 8, 1.0f, 0);
    device->BeginScene();
    for (const Picture& p : pictures) {
      // The calls follow the order the engine makes for one picture, including the resets after
      // the draw.
      device->SetTransform(gfx::TransformType::World, p.world);
      device->SetTexture(0, atlas.get());
      device->SetRenderState(RenderState::Lighting, 0);
      device->SetFVF(gfx::kFvfXyzDiffuseTex1);
      device->SetStreamSource(0, p.buffer.get(), 0, sizeof(gfx::Vertex));
      device->SetRenderState(RenderState::AlphaBlendEnable, 1);
      device->SetRenderState(RenderState::SrcBlend, u(gfx::Blend::SrcAlpha));
      device->SetRenderState(RenderState::DestBlend, u(gfx::Blend::InvSrcAlpha));
      // Tinted pictures add the texture factor colour; the others modulate texture by diffuse
      // colour.
      if (p.tinted) {
        device->SetRenderState(RenderState::TextureFactor, 0x00804000);
        device->SetTextureStageState(0, TextureStageState::ColorOp, u(gfx::TextureOp::Add));
        device->SetTextureStageState(0, TextureStageState::ColorArg1, u(gfx::TextureArg::Temp));
        device->SetTextureStageState(0, TextureStageState::ColorArg2, u(gfx::TextureArg::TFactor));
      } else {
        device->SetTextureStageState(0, TextureStageState::ColorArg1, u(gfx::TextureArg::Texture));
        device->SetTextureStageState(0, TextureStageState::ColorArg2, u(gfx::TextureArg::Diffuse));
        device->SetTextureStageState(0, TextureStageState::ColorOp, u(gfx::TextureOp::Modulate));
      }
      device->SetTextureStageState(0, TextureStageState::AlphaOp, u(gfx::TextureOp::Modulate));
      device->SetSamplerState(0, gfx::SamplerState::MagFilter, u(gfx::TextureFilter::Point));
      device->SetSamplerState(0, gfx::SamplerState::MinFilter, u(gfx::TextureFilter::Point));
      device->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);
      // Blending, the first colour argument and the world matrix go back to their defaults for the
      // next picture.
      device->SetRenderState(RenderState::AlphaBlendEnable, 0);
      device->SetTextureStageState(0, TextureStageState::ColorArg1, u(gfx::TextureArg::Texture));
      device->SetTransform(gfx::TransformType::World, gfx::Identity());
    }
    device->EndScene();
    device->Present();
  }
  // The last frame is drawn completely before the clock stops.
  gl.PresentedFrame();
  // Iterations over the measured time; with UseRealTime that is wall-clock time.
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The device's draw-call count divided by the timed frames.
  state.counters["draw_calls_per_frame"] =
      static_cast<double>(gl.DrawCalls()) / static_cast<double>(state.iterations());

  // Buffers and the atlas go before the device that made them, and the device before its window.
  pictures.clear();
  atlas.reset();
  device.reset();
  SDL_DestroyWindow(window);
}

// Zero pictures measures clear and present alone; 1000 and 10000 pictures run with batching on and
// off.
BENCHMARK(BM_GlFrames)
    ->ArgNames({"pictures", "batching"})
    ->Args({0, 1})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
