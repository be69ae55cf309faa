/*
 * Checks LuaLibraryDescription: for each installed library it starts with the path and the Lua 5.1
 * version its state reports, adding a LuaJIT 2 part only for LuaJIT; for a missing file it gives
 * the path followed by (does not exist).
 */
#include "script/lua_version.h"

#include <gtest/gtest.h>

#include "lua_library_fixture.h"

namespace {

class LuaVersionTest : public LuaLibraryTest {};

TEST_P(LuaVersionTest, NamesTheLibraryAndTheVersionItsStateReports) {
  const std::string description = LuaLibraryDescription();
  EXPECT_EQ(description.rfind(std::string(GetParam().path) + " (Lua 5.1", 0), 0u) << description;
  const bool luajit = description.find(", LuaJIT 2.") != std::string::npos;
  EXPECT_EQ(luajit, std::string(GetParam().label) == "LuaJIT") << description;
}

QV_LUA_LIBRARY_SUITE(LuaVersionTest);

TEST(LuaVersion, SaysWhyALibraryCannotBeUsed) {
  ScopedPorts ports({.dynamicLibraries = &TestLoader()});
  UnloadLuaLibrary();
  SetLuaLibraryName("/nonexistent/liblua.so");
  EXPECT_EQ(LuaLibraryDescription(), "/nonexistent/liblua.so (does not exist)");
  SetLuaLibraryName(QV_LUA51_LIBRARY);
}

}  // namespace
