// DrawPicture as the scripts call it: six key/value pairs from a Lua loop,
// through the trampoline, the pair reader, the picture table (300 records)
// and the engine's Draw, against a device that does nothing; for each Lua
// library the host supports.
//
// BM_DrawPicture reports the time per call; BM_EmptyCall makes the same Lua
// call with the same twelve arguments to a script function that does
// nothing, so the difference is the host-side cost of DrawPicture.
// allocs_per_call counts C++ heap allocations per call (Lua's own
// allocator is not counted) and must be zero.
//
// Instructions per call: run BM_DrawPictureFixed under callgrind with
// collection limited to the script function,
//   valgrind --tool=callgrind --toggle-collect='*DrawPicture*'
//     ./draw_picture_bench --benchmark_filter=BM_DrawPictureFixed/Lua51
// (one command line)
// and divide the collected instructions by the calls (kFixedCalls).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "allocation_counter.h"
#include "app/main_form.h"
#include "doubles/manual_clock.h"
#include "doubles/memory_file_system.h"
#include "doubles/null_device.h"
#include "doubles/recording_device.h"
#include "lua_library_choice.h"
#include "ports/ports.h"
#include "render/zun_surface_engine.h"
#include "script/t_my_lua.h"
#include "services/main_form_script_class.h"

namespace {

constexpr int kCallsPerBatch = 1000;
constexpr int kFixedCalls = 100000;

const char* const kDriver =
    "function draw(n) "
    "  for i = 1, n do "
    "    DrawPicture('src', 'Interface_Button_150.png', 'x', i % 1000, 'y', 200, "
    "                'alpha', 255, 'scalex', 1, 'filter', false) "
    "  end "
    "end "
    "function empty(n) "
    "  for i = 1, n do "
    "    CopyAlphaChannel('src', 'Interface_Button_150.png', 'x', i % 1000, 'y', 200, "
    "                     'alpha', 255, 'scalex', 1, 'filter', false) "
    "  end "
    "end";

// The main form with 300 pictures cut from 3 atlases, their surfaces
// created, and the script host with the form's functions published.
struct Scene {
  MemoryFileSystem files;
  ManualClock clock;
  ScopedPorts ports{{.files = &files, .clock = &clock, .dynamicLibraries = &LuaLoader()}};
  std::unique_ptr<TMainForm> form;

  Scene() {
    clock.tick = 1000;
    form = std::make_unique<TMainForm>(nullptr);
    form->ScriptFunctions = &MainFormScriptClass();
    form->Engine =
        std::make_unique<TZunSurfaceEngine3D>(1920, 1080, false, 0, 0, 1280, 1024, "data\\");
    form->Engine->Device = std::make_unique<NullDevice>(1024, 1024);
    for (int atlas = 0; atlas < 3; ++atlas) {
      const std::string texture = "atlas" + std::to_string(atlas);
      files.Put("data\\Textures\\" + texture + ".png", TestPngBytes(1024, 1024));
      for (int i = 0; i < 100; ++i) {
        tTexSurface picture;
        picture.Name = "Interface_Button_" + std::to_string(atlas * 100 + i) + ".png";
        picture.Texture = texture;
        picture.PosX = (i % 10) * 100;
        picture.PosY = (i / 10) * 100;
        picture.Width = 96;
        picture.Height = 64;
        form->Pictures.push_back(picture);
        form->Engine->CreateSufaceFromTexture(
            picture.Name, texture + ".png",
            {picture.PosX, picture.PosY, picture.PosX + 96, picture.PosY + 64}, true, false,
            gfx::Format::Unknown, false);
      }
    }
    form->Lua = std::make_unique<TMyLua>(false);
    form->Lua->RegisterMethods(*form);
    if (form->Lua->DoString(kDriver) != 0) std::abort();
  }

  void Run(const char* function, int calls) {
    lua_State* L = form->Lua->State();
    lua_getglobal(L, function);
    lua51.lua_pushinteger(L, calls);
    if (lua51.lua_pcall(L, 1, 0, 0) != 0) std::abort();
  }
};

void Batches(benchmark::State& state, const char* path, const char* function) {
  LuaLibraryChoice library(state, path);
  if (!library.Usable()) return;
  Scene scene;
  scene.Run(function, 1);  // the first call notes the title time
  // Counted outside the timed loop, which the benchmark library itself
  // may allocate in.
  const uint64_t before = HeapAllocations();
  scene.Run(function, kCallsPerBatch);
  const uint64_t allocations = HeapAllocations() - before;
  for (auto _ : state) scene.Run(function, kCallsPerBatch);
  state.counters["allocs_per_call"] =
      benchmark::Counter(static_cast<double>(allocations) / kCallsPerBatch);
  state.counters["time_per_call"] = benchmark::Counter(
      kCallsPerBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (allocations != 0) state.SkipWithError("a call allocated on the heap");
}

void BM_DrawPicture(benchmark::State& state, const char* path) { Batches(state, path, "draw"); }
void BM_EmptyCall(benchmark::State& state, const char* path) { Batches(state, path, "empty"); }

void BM_DrawPictureFixed(benchmark::State& state, const char* path) {
  LuaLibraryChoice library(state, path);
  if (!library.Usable()) return;
  Scene scene;
  for (auto _ : state) scene.Run("draw", kFixedCalls);
}

BENCHMARK_CAPTURE(BM_DrawPicture, Lua51, QV_LUA51_LIBRARY);
BENCHMARK_CAPTURE(BM_DrawPicture, LuaJIT, QV_LUAJIT_LIBRARY);
BENCHMARK_CAPTURE(BM_EmptyCall, Lua51, QV_LUA51_LIBRARY);
BENCHMARK_CAPTURE(BM_EmptyCall, LuaJIT, QV_LUAJIT_LIBRARY);
BENCHMARK_CAPTURE(BM_DrawPictureFixed, Lua51, QV_LUA51_LIBRARY)->Iterations(1);
BENCHMARK_CAPTURE(BM_DrawPictureFixed, LuaJIT, QV_LUAJIT_LIBRARY)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
