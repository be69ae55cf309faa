#pragma once

#include <benchmark/benchmark.h>

#include "platform/posix/posix_dynamic_library.h"
#include "ports/dynamic_library.h"
#include "script/lua_api.h"

// Makes the next script object load the Lua library at path; skips the
// benchmark when that library is not installed.
inline bool UseLuaLibrary(benchmark::State& state, const char* path) {
  static PosixDynamicLibraryLoader loader;
  SetDynamicLibraries(&loader);
  UnloadLuaLibrary();
  if (!loader.FileExists(path)) {
    state.SkipWithError("library not installed");
    return false;
  }
  SetLuaLibraryName(path);
  return true;
}
