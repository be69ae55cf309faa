/*
 * Reports the configured Lua library: it loads the library when its entries are not yet complete,
 * opens a short-lived state with the standard libraries, reads _VERSION and jit.version from it,
 * then closes the state again.
 */
#include "script/lua_version.h"

#include <cstdint>

#include "ports/dynamic_library.h"
#include "script/lua_api.h"
#include "support/errors.h"

namespace {

// The text of a global, or of a field of a global table; empty when absent.
std::string GlobalText(lua_State* L, const char* table, const char* field) {
  lua_getglobal(L, table);
  if (field != nullptr) {
    if (lua51.lua_type(L, -1) != LUA_TTABLE) {
      // Pops the non-table global so the stack is left as it was found.
      lua51.lua_settop(L, -2);
      return {};
    }
    lua51.lua_getfield(L, -1, field);
  }
  const char* text = lua51.lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
  std::string result = text != nullptr ? text : "";
  // Pops the global, plus the field when one was read: one slot or two.
  lua51.lua_settop(L, field != nullptr ? -3 : -2);
  return result;
}

}  // namespace

std::string LuaLibraryDescription() {
  const std::string name = LuaLibraryName();
  std::intptr_t loaded = 0;
  try {
    // 1 only marks an already complete load, so that none of the failure branches below match.
    loaded = LuaEntriesComplete() ? 1 : LoadLuaLibrary();
  } catch (const HostError& error) {
    return name + " (cannot be used: " + error.what() + ")";
  }
  if (loaded == -1) return name + " (does not exist)";
  if (loaded == -2) return name + " (cannot be loaded: " + DynamicLibraries().LastError() + ")";
  lua_State* L = lua_open();
  if (L == nullptr) return name + " (cannot create a Lua state)";
  lua51.luaL_openlibs(L);
  std::string version = GlobalText(L, "_VERSION", nullptr);
  const std::string jit = GlobalText(L, "jit", "version");
  lua51.lua_close(L);
  if (!jit.empty()) version += ", " + jit;
  return name + " (" + version + ")";
}
