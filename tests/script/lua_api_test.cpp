/*
 * Tests the Lua entry loader and the convenience wrappers over the lua51 entry table. LuaApiTest
 * runs once per installed library and checks three things: loading fills every entry, unloading
 * clears them, and the wrappers act like the Lua 5.1 macros. LuaLoadingTest installs the test
 * loader itself and unloads before and after each test. It checks the return codes, the library
 * name that is kept, and which entries survive a failed load.
 */
#include "script/lua_api.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "lua_library_fixture.h"
#include "support/errors.h"

namespace {

// True when lua51 matches a default-constructed LuaEntries byte for byte, which is how the tests
// see that a failed load or an unload left no entry behind.
bool AllEntriesNull() {
  LuaEntries empty;
  return std::memcmp(&lua51, &empty, sizeof(LuaEntries)) == 0;
}

class LuaApiTest : public LuaLibraryTest {};

TEST_P(LuaApiTest, LoadsTheLibraryAndResolvesEveryEntry) {
  std::intptr_t handle = LoadLuaLibrary();
  EXPECT_GT(handle, 0);
  EXPECT_TRUE(LuaLibraryLoaded());
  EXPECT_TRUE(LuaEntriesComplete());
  // Reads lua51 as a run of kLuaEntryCount pointers, so each entry is checked on its own and a
  // null one is reported by its name from LuaEntryNames.
  const void* const* entry = reinterpret_cast<const void* const*>(&lua51);
  for (int i = 0; i < kLuaEntryCount; ++i) {
    EXPECT_NE(entry[i], nullptr) << LuaEntryNames()[i];
  }
  UnloadLuaLibrary();
  EXPECT_FALSE(LuaLibraryLoaded());
  EXPECT_TRUE(AllEntriesNull());
}

TEST_P(LuaApiTest, ConvenienceFunctionsFollowTheLuaMacros) {
  ASSERT_GT(LoadLuaLibrary(), 0);
  lua_State* L = lua_open();
  ASSERT_NE(L, nullptr);
  lua51.luaL_openlibs(L);

  // The Lua 5.1 macro counts upvalue pseudo-indices down from the globals index, so upvalue 1 is
  // -10003.
  EXPECT_EQ(lua_upvalueindex(1), -10003);

  lua51.lua_pushnumber(L, 2.5);
  ASSERT_NE(lua_tostring(L, -1), nullptr);
  EXPECT_STREQ(lua_tostring(L, -1), "2.5");
  lua51.lua_pushnil(L);
  // Like the Lua macro, lua_tostring gives null for values that are neither strings nor numbers,
  // here nil and then a table.
  EXPECT_EQ(lua_tostring(L, -1), nullptr);
  lua51.lua_createtable(L, 0, 0);
  EXPECT_EQ(lua_tostring(L, -1), nullptr);
  lua51.lua_settop(L, 0);

  EXPECT_EQ(luaL_dostring(L, "answer = 6 * 7"), 0);
  lua_getglobal(L, "answer");
  EXPECT_STREQ(lua_tostring(L, -1), "42");
  lua_getglobal(L, "undefined_global");
  EXPECT_EQ(lua51.lua_type(L, -1), 0);  // nil
  // Calling the nil value pushed by lua_getglobal fails and leaves the error message on top, which
  // the next line reads.
  EXPECT_NE(lua51.lua_pcall(L, 0, 0, 0), 0);
  EXPECT_NE(std::string(lua_tostring(L, -1)).find("attempt to call a nil value"),
            std::string::npos);
  lua51.lua_settop(L, 0);

  EXPECT_EQ(luaL_dostring(L, "return 1, 2, 3"), 0);
  EXPECT_EQ(lua51.lua_gettop(L), 3);  // every result kept
  lua51.lua_settop(L, 0);
  EXPECT_NE(luaL_dostring(L, "syntax error here"), 0);
  EXPECT_NE(luaL_dofile(L, QV_TEST_DATA "/no_such_file.lua"), 0);
  EXPECT_EQ(luaL_dofile(L, QV_TEST_DATA "/sets_global.lua"), 0);
  lua_getglobal(L, "from_file");
  EXPECT_STREQ(lua_tostring(L, -1), "yes");
  lua51.lua_close(L);
}

QV_LUA_LIBRARY_SUITE(LuaApiTest);

class LuaLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override { UnloadLuaLibrary(); }
  void TearDown() override { UnloadLuaLibrary(); }

  ScopedPorts ports_{{.dynamicLibraries = &TestLoader()}};
};

TEST_F(LuaLoadingTest, MissingFileIsMinusOneAndChangesNothing) {
  SetLuaLibraryName(QV_TEST_DATA "/no_such_library.so");
  EXPECT_EQ(LoadLuaLibrary(), -1);
  EXPECT_FALSE(LuaLibraryLoaded());
  EXPECT_TRUE(AllEntriesNull());
}

TEST_F(LuaLoadingTest, FileTheLoaderRefusesIsMinusTwo) {
  EXPECT_EQ(LoadLuaLibrary(QV_TEST_DATA "/not_a_library.so"), -2);
  EXPECT_EQ(LuaLibraryName(), QV_TEST_DATA "/not_a_library.so");
  EXPECT_FALSE(LuaLibraryLoaded());
  EXPECT_TRUE(AllEntriesNull());
}

TEST_F(LuaLoadingTest, EmptyNameKeepsTheCurrentName) {
  SetLuaLibraryName(QV_TEST_DATA "/no_such_library.so");
  // An empty name is not stored, so the load retries the name set before and fails with -1 because
  // that file is missing.
  EXPECT_EQ(LoadLuaLibrary(""), -1);
  EXPECT_EQ(LuaLibraryName(), QV_TEST_DATA "/no_such_library.so");
}

TEST_F(LuaLoadingTest, MissingEntryNamesItAndKeepsTheEntriesBefore) {
  try {
    LoadLuaLibrary(QV_MISSING_ENTRY_LIBRARY);
    FAIL() << "loading a library without luaL_gsub succeeded";
  } catch (const HostError& error) {
    EXPECT_STREQ(error.what(), "Cannot load method 'luaL_gsub' from dynamic library.");
  }
  // The library stays loaded after the throw. Entries resolved before the missing one are kept and
  // those after it stay null, so LuaEntriesComplete is false.
  EXPECT_TRUE(LuaLibraryLoaded());
  EXPECT_FALSE(LuaEntriesComplete());
  EXPECT_NE(lua51.luaL_newstate, nullptr);  // resolved before luaL_gsub
  EXPECT_EQ(lua51.luaL_gsub, nullptr);
  EXPECT_EQ(lua51.luaL_findtable, nullptr);  // after it
}

TEST_F(LuaLoadingTest, GetLuaProcReturnsNullForAnOptionalMissingEntry) {
  void* handle = TestLoader().Open(QV_LUA51_LIBRARY);
  ASSERT_NE(handle, nullptr);
  // The third argument says whether the entry is required: false gives null for a missing entry,
  // true throws HostError.
  EXPECT_EQ(GetLuaProc(handle, "no_such_entry", false), nullptr);
  EXPECT_NE(GetLuaProc(handle, "lua_gettop", true), nullptr);
  EXPECT_THROW(GetLuaProc(handle, "no_such_entry", true), HostError);
  TestLoader().Close(handle);
}

TEST_F(LuaLoadingTest, RelativeNameResolvesAgainstTheCurrentDirectory) {
  const std::filesystem::path library(QV_LUA51_LIBRARY);
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(library.parent_path());
  const std::string file = library.filename().string();
  EXPECT_GT(LoadLuaLibrary(file), 0);
  std::filesystem::current_path(previous);
  UnloadLuaLibrary();
  // With the working directory restored, the bare file name no longer finds the library, so the
  // load reports a missing file.
  EXPECT_EQ(LoadLuaLibrary(file), -1);  // not in this folder
}

}  // namespace
