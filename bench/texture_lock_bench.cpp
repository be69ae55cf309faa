// Cost of LockRect on the OpenGL device, which reads the rectangle back from
// the GL texture: the hit test locks the window round the mouse (21 x 21
// texels for a radius of 10) of a 1024 x 1024 atlas, every frame the mouse
// moves over a picture. Runs on SDL's offscreen driver unless
// SDL_VIDEODRIVER names another.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "atlas_picture.h"
#include "gl_bench_device.h"

namespace {

void LockWindow(benchmark::State& state, int side) {
  GlBenchDevice gl;
  std::unique_ptr<gfx::Texture> texture;
  if (!gl.Open(800, 600) ||
      gl.device->CreateTextureFromFileInMemory(AtlasPng(), texture) != gfx::kOk) {
    state.SkipWithError("no OpenGL device or texture");
    return;
  }
  int32_t at = 0;
  for (auto _ : state) {
    at = (at + 37) % (1024 - side);
    const gfx::LockedRect locked = texture->LockRect({at, at / 2, at + side, at / 2 + side});
    benchmark::DoNotOptimize(locked.bits);
    texture->UnlockRect();
  }
}

void BM_HitTestWindow(benchmark::State& state) { LockWindow(state, 21); }
void BM_WholePicture256(benchmark::State& state) { LockWindow(state, 256); }

BENCHMARK(BM_HitTestWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholePicture256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
