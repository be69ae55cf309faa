// Host-side cost of one picture draw: name lookup, vertex rewrite, world
// matrix and the device calls, against a device that does nothing. Also
// counts heap allocations per draw, which must be zero.
//
// Instructions per draw: run under callgrind with collection limited to the
// draw (--toggle-collect='TZunSurfaceEngine3D::Draw*', with
// --benchmark_filter=BM_Draw$ and a short --benchmark_min_time) and divide
// the collected instructions by the iterations printed.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "allocation_counter.h"
#include "doubles/memory_file_system.h"
#include "doubles/null_device.h"
#include "doubles/recording_device.h"
#include "ports/ports.h"
#include "render/zun_surface_engine.h"

namespace {

// An engine over a null device with 300 pictures cut from 3 atlases.
struct Scene {
  MemoryFileSystem files;
  ScopedPorts ports{{.files = &files}};
  std::unique_ptr<TZunSurfaceEngine3D> engine;

  Scene() {
    engine = std::make_unique<TZunSurfaceEngine3D>(1920, 1080, false, 0, 0, 1280, 1024, "data\\");
    engine->Device = std::make_unique<NullDevice>(1024, 1024);
    for (int atlas = 0; atlas < 3; ++atlas) {
      const std::string texture = "atlas" + std::to_string(atlas) + ".png";
      files.Put("data\\Textures\\" + texture, TestPngBytes(1024, 1024));
      for (int i = 0; i < 100; ++i) {
        const int32_t x = (i % 10) * 100;
        const int32_t y = (i / 10) * 100;
        engine->CreateSufaceFromTexture(
            "Interface_Button_" + std::to_string(atlas * 100 + i) + ".png", texture,
            {x, y, x + 96, y + 64}, true, false, gfx::Format::Unknown, false);
      }
    }
  }
};

void ReportAllocations(benchmark::State& state, uint64_t before) {
  const uint64_t allocations = HeapAllocations() - before;
  state.counters["allocs_per_draw"] = benchmark::Counter(static_cast<double>(allocations) /
                                                         static_cast<double>(state.iterations()));
  if (allocations != 0) state.SkipWithError("a picture draw allocated on the heap");
}

void BM_Draw(benchmark::State& state) {
  Scene scene;
  const std::string name = "Interface_Button_150.png";
  double x = 0;
  const uint64_t before = HeapAllocations();
  for (auto _ : state) {
    scene.engine->Draw(name, 255, x, 200, 0, 1, 1, 0xFFFFFF, 0, 0, std::nullopt, 0, 0, 1, 1, -1, -1,
                       false);
    x = x < 1000 ? x + 1 : 0;
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_Draw);

// Rotation, scale, colour power, clip, group offset and screen scale all on.
void BM_DrawTransformed(benchmark::State& state) {
  Scene scene;
  const std::string name = "Interface_Button_150.png";
  const std::optional<gfx::Rect> clip = gfx::Rect{4, 4, 60, 40};
  double angle = 0;
  const uint64_t before = HeapAllocations();
  for (auto _ : state) {
    scene.engine->Draw(name, 200, 300, 200, angle, 1.5, 0.75, 0xFF8040, 128, 1, clip, 10, 20, 1.25,
                       1.25, 8, 8, true);
    angle = angle < 360 ? angle + 1 : 0;
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_DrawTransformed);

}  // namespace

BENCHMARK_MAIN();
