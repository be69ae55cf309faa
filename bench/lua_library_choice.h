#pragma once

#include <benchmark/benchmark.h>

#include "platform/posix/posix_dynamic_library.h"
#include "ports/ports.h"
#include "script/lua_api.h"

// The loader the benchmarks' scripts load their Lua library with.
inline PosixDynamicLibraryLoader& LuaLoader() {
  static PosixDynamicLibraryLoader loader;
  return loader;
}

// While it lives, the loader is installed and the next script object loads
// the Lua library at path; the benchmark is skipped when that library is not
// installed on the machine.
class LuaLibraryChoice {
 public:
  LuaLibraryChoice(benchmark::State& state, const char* path) {
    UnloadLuaLibrary();
    usable_ = LuaLoader().FileExists(path);
    if (usable_)
      SetLuaLibraryName(path);
    else
      state.SkipWithError("library not installed");
  }
  bool Usable() const { return usable_; }

 private:
  ScopedPorts ports_{{.dynamicLibraries = &LuaLoader()}};
  bool usable_ = false;
};
