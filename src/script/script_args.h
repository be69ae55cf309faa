#pragma once

#include <string>

#include "script/lua_api.h"

// The calling convention every script function shares: arguments are stack
// slots 1 to Count(), read by position with Lua 5.1's own conversions, and
// no argument ever raises a type error.
//
// An argument k is read only when Count() >= k; otherwise the default given
// by the caller applies. The defaults of the defaults are the conversion
// results for nil, so a function that reads an argument it was not given
// works on "", 0 or false.
class ScriptArgs {
 public:
  explicit ScriptArgs(lua_State* L);

  int Count() const { return count_; }

  // A number yields its text form; nil and values that are neither strings
  // nor numbers yield "". The text ends at its first zero byte.
  std::string String(int k, const std::string& fallback = {}) const;
  // A string that reads as a number counts as that number; other non-numbers
  // yield 0. The host works with 32-bit integers: larger values keep their
  // low 32 bits.
  int Integer(int k, int fallback = 0) const;
  double Number(int k, double fallback = 0.0) const;
  // Only nil and false are false: the number 0 is true.
  bool Boolean(int k, bool fallback = false) const;

 private:
  lua_State* L_;
  int count_;
};

// Results, pushed in order; a script function returns how many it pushed.
void PushString(lua_State* L, const std::string& text);
void PushInteger(lua_State* L, lua_Integer value);
void PushNumber(lua_State* L, double value);
void PushBoolean(lua_State* L, bool value);
