/*
 * Reads a script function's arguments by stack position through lua51 and pushes its results; each
 * reader returns the caller's default when the position lies beyond the count taken at
 * construction.
 */
#include "script/script_args.h"

// The count is taken once, so results pushed later never count as arguments.
ScriptArgs::ScriptArgs(lua_State* L) : L_(L), count_(lua51.lua_gettop(L)) {}

std::string ScriptArgs::String(int k, const std::string& fallback) const {
  if (count_ < k) return fallback;
  const char* text = lua_tostring(L_, k);
  // A present argument that converts to null gives "", not the fallback.
  return text != nullptr ? std::string(text) : std::string();
}

int ScriptArgs::Integer(int k, int fallback) const {
  if (count_ < k) return fallback;
  return static_cast<int>(lua51.lua_tointeger(L_, k));
}

double ScriptArgs::Number(int k, double fallback) const {
  if (count_ < k) return fallback;
  return lua51.lua_tonumber(L_, k);
}

bool ScriptArgs::Boolean(int k, bool fallback) const {
  if (count_ < k) return fallback;
  return lua51.lua_toboolean(L_, k) != 0;
}

void PushString(lua_State* L, const std::string& text) { lua51.lua_pushstring(L, text.c_str()); }

void PushInteger(lua_State* L, lua_Integer value) { lua51.lua_pushinteger(L, value); }

void PushNumber(lua_State* L, double value) { lua51.lua_pushnumber(L, value); }

void PushBoolean(lua_State* L, bool value) { lua51.lua_pushboolean(L, value ? 1 : 0); }
