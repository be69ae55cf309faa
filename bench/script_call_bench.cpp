// One script-function round trip: Lua calls a host function that reads four
// arguments and pushes two results, through the trampoline, for each Lua
// library the host supports.
//
// ScriptCall reports the time per call. ScriptCallFixed runs a fixed number
// of calls once, for instruction counts under callgrind: the difference
// between its two sizes, divided by the difference in calls, is the cost of
// one call without the set-up.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "lua_library_choice.h"
#include "script/script_args.h"
#include "script/t_lua.h"

namespace {

constexpr int kCallsPerBatch = 1000;

class Host : public ScriptObject {
 public:
  int Probe(lua_State* L) {
    ScriptArgs args(L);
    const int x = args.Integer(1);
    const int y = args.Integer(2);
    const double scale = args.Number(3);
    const std::string name = args.String(4);
    PushInteger(L, x + y + static_cast<int>(name.size()));
    PushNumber(L, scale * 2.0);
    return 2;
  }
  const ScriptClass& GetScriptClass() const override {
    static const ScriptMethod kMethods[] = {{"Probe", ScriptCall<&Host::Probe>}};
    static const ScriptClass kClass{"Host", &RootScriptClass(), {kMethods}};
    return kClass;
  }
};

const char* const kDriver =
    "function drive(n) "
    "  local sum = 0 "
    "  for i = 1, n do local a, b = Probe(i, 2, 1.5, 'text') sum = sum + a + b end "
    "  return sum "
    "end";

void Drive(TLua& lua, int calls) {
  lua_State* L = lua.State();
  lua_getglobal(L, "drive");
  lua51.lua_pushinteger(L, calls);
  if (lua51.lua_pcall(L, 1, 1, 0) != 0) std::abort();
  benchmark::DoNotOptimize(lua51.lua_tonumber(L, -1));
  lua51.lua_settop(L, -2);
}

void BM_ScriptCall(benchmark::State& state, const char* path) {
  LuaLibraryChoice library(state, path);
  if (!library.Usable()) return;
  TLua lua(false);
  Host host;
  lua.RegisterMethods(host);
  if (lua.DoString(kDriver) != 0) std::abort();
  for (auto _ : state) Drive(lua, kCallsPerBatch);
  state.counters["time_per_call"] = benchmark::Counter(
      kCallsPerBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ScriptCallFixed(benchmark::State& state, const char* path) {
  LuaLibraryChoice library(state, path);
  if (!library.Usable()) return;
  TLua lua(false);
  Host host;
  lua.RegisterMethods(host);
  if (lua.DoString(kDriver) != 0) std::abort();
  for (auto _ : state) Drive(lua, static_cast<int>(state.range(0)));
}

BENCHMARK_CAPTURE(BM_ScriptCall, Lua51, QV_LUA51_LIBRARY);
BENCHMARK_CAPTURE(BM_ScriptCall, LuaJIT, QV_LUAJIT_LIBRARY);
BENCHMARK_CAPTURE(BM_ScriptCallFixed, Lua51, QV_LUA51_LIBRARY)
    ->Arg(100000)
    ->Arg(200000)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ScriptCallFixed, LuaJIT, QV_LUAJIT_LIBRARY)
    ->Arg(100000)
    ->Arg(200000)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
