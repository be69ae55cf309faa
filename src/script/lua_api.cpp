/*
 * Owns the entry table lua51 and the state of the one loaded library: its name, its handle and
 * whether every entry resolved. LoadLuaLibrary opens the file through the dynamic-library port and
 * fills lua51 in QV_LUA_ENTRIES order, and UnloadLuaLibrary clears it again. The wrappers at the
 * end call through lua51, so they need a completed load.
 */
#include "script/lua_api.h"

#include <iterator>

#include "ports/dynamic_library.h"
#include "support/errors.h"

LuaEntries lua51;

namespace {
// A file name beside the program, as the library is looked for by default;
// the entry replaces it with the platform's own path or the user's choice.
std::string gLibraryName = "liblua5.1.so.0";
// Set before any entry resolves, so after a missing entry the library stays open with gComplete
// still false.
void* gHandle = nullptr;
bool gComplete = false;

constexpr const char* kEntryNames[] = {
#define QV_LUA_ENTRY_NAME(name, result, params) #name,
    QV_LUA_ENTRIES(QV_LUA_ENTRY_NAME)
#undef QV_LUA_ENTRY_NAME
};
static_assert(std::size(kEntryNames) == kLuaEntryCount);
}  // namespace

const char* const* LuaEntryNames() { return kEntryNames; }

bool LuaLibraryLoaded() { return gHandle != nullptr; }

void SetLuaLibraryName(const std::string& name) { gLibraryName = name; }

const std::string& LuaLibraryName() { return gLibraryName; }

bool LuaEntriesComplete() { return gHandle != nullptr && gComplete; }

void* GetLuaProc(void* handle, const char* name, bool required) {
  void* address = DynamicLibraries().Symbol(handle, name);
  if (address == nullptr && required) {
    throw HostError(std::string("Cannot load method '") + name + "' from dynamic library.");
  }
  return address;
}

std::intptr_t LoadLuaLibrary(const std::string& name) {
  // Unloading first means entries of an earlier library never survive into this load, whatever its
  // outcome.
  UnloadLuaLibrary();
  // An empty name reloads the stored one.
  if (!name.empty()) gLibraryName = name;
  DynamicLibraryLoader& loader = DynamicLibraries();
  if (!loader.FileExists(gLibraryName)) return -1;
  void* handle = loader.Open(gLibraryName);
  if (handle == nullptr) return -2;
  gHandle = handle;
// One GetLuaProc per entry in list order; the first missing one throws, leaving it and every later
// entry null.
#define QV_LUA_ENTRY_RESOLVE(name, result, params) \
  lua51.name = reinterpret_cast<decltype(lua51.name)>(GetLuaProc(handle, #name, true));
  QV_LUA_ENTRIES(QV_LUA_ENTRY_RESOLVE)
#undef QV_LUA_ENTRY_RESOLVE
  gComplete = true;
  return reinterpret_cast<std::intptr_t>(handle);
}

void UnloadLuaLibrary() {
  lua51 = LuaEntries{};
  gComplete = false;
  if (gHandle != nullptr) {
    DynamicLibraries().Close(gHandle);
    gHandle = nullptr;
  }
}

void lua_getglobal(lua_State* L, const char* name) {
  lua51.lua_getfield(L, LUA_GLOBALSINDEX, name);
}

const char* lua_tostring(lua_State* L, int index) { return lua51.lua_tolstring(L, index, nullptr); }

lua_State* lua_open() { return lua51.luaL_newstate(); }

int luaL_dofile(lua_State* L, const char* fileName) {
  int status = lua51.luaL_loadfile(L, fileName);
  return status != 0 ? status : lua51.lua_pcall(L, 0, LUA_MULTRET, 0);
}

int luaL_dostring(lua_State* L, const char* text) {
  int status = lua51.luaL_loadstring(L, text);
  return status != 0 ? status : lua51.lua_pcall(L, 0, LUA_MULTRET, 0);
}
