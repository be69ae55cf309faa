#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/posix/posix_dynamic_library.h"
#include "ports/ports.h"
#include "script/lua_api.h"

// Every script test runs once with each Lua library the host supports.
struct LuaLibraryParam {
  const char* label;
  const char* path;
};

inline const LuaLibraryParam kLuaLibraries[] = {
    {"Lua51", QV_LUA51_LIBRARY},
    {"LuaJIT", QV_LUAJIT_LIBRARY},
};

inline void PrintTo(const LuaLibraryParam& param, std::ostream* out) { *out << param.label; }

inline std::string LuaLibraryLabel(const ::testing::TestParamInfo<LuaLibraryParam>& info) {
  return info.param.label;
}

inline PosixDynamicLibraryLoader& TestLoader() {
  static PosixDynamicLibraryLoader loader;
  return loader;
}

// Starts each test with no library loaded and the parameter's library named,
// so the first script object of the test loads it.
class LuaLibraryTest : public ::testing::TestWithParam<LuaLibraryParam> {
 protected:
  void SetUp() override {
    UnloadLuaLibrary();
    if (!TestLoader().FileExists(GetParam().path)) {
      GTEST_SKIP() << GetParam().label << " is not installed";
    }
    SetLuaLibraryName(GetParam().path);
  }

  ScopedPorts ports_{{.dynamicLibraries = &TestLoader()}};
};

#define QV_LUA_LIBRARY_SUITE(fixture) \
  INSTANTIATE_TEST_SUITE_P(Libraries, fixture, ::testing::ValuesIn(kLuaLibraries), LuaLibraryLabel)

// Runs a chunk and gives its first result as text ("" for none or nil).
// A failing chunk is a test failure; its message is returned.
template <class Lua>
std::string Eval(Lua& lua, const std::string& chunk) {
  lua_State* L = lua.State();
  const int top = lua51.lua_gettop(L);
  const int status = lua.DoString(chunk);
  std::string result;
  if (lua51.lua_gettop(L) > top) {
    const char* text = lua_tostring(L, top + 1);
    result = text != nullptr ? text : "";
  }
  lua51.lua_settop(L, top);
  EXPECT_EQ(status, 0) << chunk << "\n" << result;
  return result;
}
