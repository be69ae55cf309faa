// Cost of loading a picture file into a texture on the OpenGL device: the
// time of CreateTextureFromFileInMemory(Ex) and how far the peak resident
// memory rose during it, the texture's own storage (the driver's copy)
// included. The pictures are made before
// the measurement: an 8192 x 8192 1-bit palettised PNG (a few KB on disk,
// 256 MiB as 32-bit pixels) and a 1024 x 1024 RGBA atlas. Runs on SDL's
// offscreen driver unless SDL_VIDEODRIVER names another.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "atlas_picture.h"
#include "doubles/png_encoder.h"
#include "gl_bench_device.h"
#include "platform/gl/gl_device.h"
#include "resident_memory.h"

namespace {

// Black and white squares of 64 pixels, two palette entries.
std::string HugeOneBitPng() {
  constexpr uint32_t kSide = 8192;
  PngPicture picture{kSide, kSide, 1, 3, {}, std::string("\0\0\0\xff\xff\xff", 6), {}};
  picture.scanlines.reserve(size_t{kSide} * kSide / 8);
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t byte = 0; byte < kSide / 8; ++byte) {
      picture.scanlines.push_back(((byte / 8) + (y / 64)) % 2 == 0 ? '\0' : '\xff');
    }
  }
  return EncodePng(picture);
}

void LoadTexture(benchmark::State& state, const std::string& png, gfx::Format format) {
  GlBenchDevice gl;
  if (!gl.Open(800, 600)) {
    state.SkipWithError("no OpenGL device");
    return;
  }
  state.counters["file_KiB"] = static_cast<double>(png.size()) / 1024;
  ResetPeak();
  const long before = StatusKb("VmRSS");
  for (auto _ : state) {
    std::unique_ptr<gfx::Texture> texture;
    if (gl.device->CreateTextureFromFileInMemoryEx(png, format, texture) != gfx::kOk) {
      state.SkipWithError("the texture was not created");
      return;
    }
  }
  state.counters["peak_rss_rise_MiB"] = static_cast<double>(StatusKb("VmHWM") - before) / 1024;
}

void BM_HugeOneBitPicture(benchmark::State& state) {
  LoadTexture(state, HugeOneBitPng(), gfx::Format::A8R8G8B8);
}

void BM_HugeOneBitPictureIn16Bits(benchmark::State& state) {
  LoadTexture(state, HugeOneBitPng(), gfx::Format::A4R4G4B4);
}

void BM_Atlas(benchmark::State& state) { LoadTexture(state, AtlasPng(), gfx::Format::A8R8G8B8); }

BENCHMARK(BM_HugeOneBitPicture)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_HugeOneBitPictureIn16Bits)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Atlas)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
