// Memory of single draw calls whose input is huge, on the OpenGL device at
// 1280 x 1024: a DrawText of 13 MiB of text in lines far longer and more
// numerous than the back buffer shows, and a polygon of a million points
// (one line per edge, as the engine draws it) that runs far beyond the back
// buffer on both sides. Reported: how far the peak resident memory rose
// during the draw and its frame (the frame read back included), and the
// time of that frame. Runs on SDL's
// offscreen driver unless SDL_VIDEODRIVER names another.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "gl_bench_device.h"
#include "platform/gl/gl_device.h"
#include "resident_memory.h"
#include "support/matrix_math.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

void Report(benchmark::State& state, long before) {
  state.counters["peak_rss_rise_MiB"] = static_cast<double>(StatusKb("VmHWM") - before) / 1024;
}

void BM_HugeText(benchmark::State& state) {
  GlBenchDevice gl;
  if (!gl.Open(kWidth, kHeight)) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  auto font = gl.device->CreateFont(20, 700);
  std::string text;
  const std::string line = std::string(4000, 'W') + "\n";
  while (text.size() < (13u << 20)) text += line;
  state.counters["text_MiB"] = static_cast<double>(text.size()) / (1 << 20);
  // What any text costs once (its program, the atlas) is not counted.
  font->DrawText(line.substr(0, 100), 0, 0, 0xFFFFFFFF);
  gl.device->Present();
  ResetPeak();
  const long before = StatusKb("VmRSS");
  for (auto _ : state) {
    gl.device->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
    font->DrawText(text, 0, 0, 0xFFFFFFFF);
    gl.device->Present();
  }
  Report(state, before);
}

void BM_MillionPointPolygon(benchmark::State& state) {
  GlBenchDevice gl;
  if (!gl.Open(kWidth, kHeight)) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  constexpr int kPoints = 1000000;
  gfx::Device& device = *gl.device;
  auto buffer = device.CreateVertexBuffer(2 * sizeof(gfx::Vertex), gfx::kFvfXyzDiffuseTex1);
  // The engine's projection: logical pixels, origin top-left, y downward.
  device.SetTransform(gfx::TransformType::Projection,
                      gfx::OrthoOffCenterLH(0, kWidth, kHeight, 0, -1, 1));
  // What any line costs once (its program) is not counted.
  device.SetTexture(0, nullptr);
  device.SetRenderState(gfx::RenderState::Lighting, 0);
  device.SetFVF(gfx::kFvfXyzDiffuseTex1);
  device.SetStreamSource(0, buffer.get(), 0, sizeof(gfx::Vertex));
  gfx::Vertex* first = buffer->Lock();
  first[0] = {0, 0, 1, 0xFFFFFFFF, 0, 0};
  first[1] = {10, 10, 1, 0xFFFFFFFF, 0, 0};
  buffer->Unlock();
  device.DrawPrimitive(gfx::PrimitiveType::LineStrip, 0, 1);
  device.Present();
  ResetPeak();
  const long before = StatusKb("VmRSS");
  for (auto _ : state) {
    device.Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
    device.SetTexture(0, nullptr);
    device.SetRenderState(gfx::RenderState::Lighting, 0);
    device.SetFVF(gfx::kFvfXyzDiffuseTex1);
    device.SetStreamSource(0, buffer.get(), 0, sizeof(gfx::Vertex));
    // A zigzag a hundred pixels high across the back buffer.
    for (int i = 0; i < kPoints; ++i) {
      const float x = static_cast<float>(i) * 0.00128f;
      gfx::Vertex* v = buffer->Lock();
      v[0] = {x, static_cast<float>(450 + (i % 2) * 100), 1, 0xFFFFFFFF, 0, 0};
      v[1] = {x + 0.00128f, static_cast<float>(550 - (i % 2) * 100), 1, 0xFFFFFFFF, 0, 0};
      buffer->Unlock();
      device.DrawPrimitive(gfx::PrimitiveType::LineStrip, 0, 1);
    }
    device.Present();
  }
  Report(state, before);
}

BENCHMARK(BM_HugeText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MillionPointPolygon)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
