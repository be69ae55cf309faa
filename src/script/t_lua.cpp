#include "script/t_lua.h"

#include <cstdint>
#include <cstdio>
#include <exception>

#include "ports/dynamic_library.h"
#include "support/errors.h"
#include "support/fatal.h"

namespace {

// Lua calls the host only through here, one closure per script function
// with the function's record as its single upvalue.
//
// No C++ exception may leave this frame. The Lua library is C: it raises its
// own errors with longjmp, and an exception unwinding through its frames is
// undefined (the interpreter's state would be left half-updated, and
// LuaJIT would turn it into a Lua error at some unrelated pcall). A host
// function throws only for failures the game defines as fatal (a file it
// cannot do without, a strict conversion), so the exception ends here and
// ends the process with its text. FatalExit never returns, so nothing
// longjmps out of a live catch block either. When the owner asks for it, the
// text goes back to the script as a Lua error instead, raised once the catch
// blocks are over, from a frame that holds nothing with a destructor.
int Trampoline(lua_State* L) {
  const auto* record = static_cast<const TCallback*>(lua51.lua_topointer(L, lua_upvalueindex(1)));
  if (record == nullptr || record->MethodCode == nullptr) return 0;
  constexpr const char* kUnknown =
      "A host function called by the scripts failed with an unknown error.";
  char message[1024];
  try {
    return record->MethodCode(*record->Target, L);
  } catch (const std::exception& error) {
    if (!record->Owner->HostErrorsRaiseScriptErrors()) FatalExit(error.what(), 1);
    std::snprintf(message, sizeof message, "%s", error.what());
  } catch (...) {
    if (!record->Owner->HostErrorsRaiseScriptErrors()) FatalExit(kUnknown, 1);
    std::snprintf(message, sizeof message, "%s", kUnknown);
  }
  lua51.luaL_where(L, 1);
  lua51.lua_pushstring(L, message);
  lua51.lua_concat(L, 2);
  return lua51.lua_error(L);
}

// An error outside any protected call would otherwise make the library
// print to stderr and exit behind the logs' back.
int Panic(lua_State* L) {
  const char* message = lua_tostring(L, -1);
  FatalExit(std::string("Unprotected error in the Lua library: ") +
                (message != nullptr ? message : "(error object is not a string)"),
            1);
}

void RequireLuaLibrary() {
  if (LuaEntriesComplete()) return;
  std::intptr_t result = 0;
  try {
    result = LoadLuaLibrary();
  } catch (const HostError& error) {
    FatalExit("The Lua library \"" + LuaLibraryName() + "\" cannot be used: " + error.what(), 1);
  }
  if (result == -1) {
    FatalExit("The Lua library \"" + LuaLibraryName() + "\" does not exist.", 1);
  }
  if (result == -2) {
    std::string reason = DynamicLibraries().LastError();
    FatalExit("The Lua library \"" + LuaLibraryName() + "\" cannot be loaded" +
                  (reason.empty() ? "." : ": " + reason),
              1);
  }
}

}  // namespace

TLua::TLua(bool autoRegister) : autoRegister_(autoRegister) {
  RequireLuaLibrary();
  state_ = lua_open();
  if (state_ == nullptr) {
    FatalExit("The Lua library \"" + LuaLibraryName() + "\" cannot create a Lua state.", 1);
  }
  lua51.lua_atpanic(state_, &Panic);
  lua51.luaopen_base(state_);
  lua51.luaL_openlibs(state_);
  if (autoRegister_) RegisterMethods(*this);
}

TLua::~TLua() {
  if (autoRegister_) UnregisterFunctions(*this);
  // lua_close still runs the scripts' finalizers, which may call any global:
  // those calls must find no record instead of a freed one.
  for (const auto& record : callbacks_) ReleaseClosure(*record);
  callbacks_.clear();
  lua51.lua_close(state_);
}

int TLua::DoFile(const std::string& fileName) { return luaL_dofile(state_, fileName.c_str()); }

int TLua::DoString(const std::string& text) { return luaL_dostring(state_, text.c_str()); }

void TLua::RegisterFunction(const std::string& functionName, const std::string& methodName,
                            ScriptObject* target) {
  ScriptObject& object = target != nullptr ? *target : *this;
  const std::string& method = methodName.empty() ? functionName : methodName;
  auto record = std::make_unique<TCallback>();
  record->Owner = this;
  record->FunctionName = functionName;
  record->Target = &object;
  record->MethodCode = FindScriptMethod(object.GetScriptClass(), method);
  TCallback* raw = record.get();
  callbacks_.push_back(std::move(record));

  lua51.lua_pushstring(state_, functionName.c_str());
  lua51.lua_pushlightuserdata(state_, raw);
  lua51.lua_pushcclosure(state_, &Trampoline, 1);
  lua51.lua_pushvalue(state_, -1);
  raw->ClosureRef = lua51.luaL_ref(state_, LUA_REGISTRYINDEX);
  lua51.lua_settable(state_, LUA_GLOBALSINDEX);
}

void TLua::RegisterMethods(ScriptObject& object) {
  for (ScriptMethodTable table : object.GetScriptClass().tables) {
    for (const ScriptMethod& method : table) RegisterFunction(method.name, method.name, &object);
  }
}

void TLua::UnregisterFunctions(ScriptObject& object) {
  for (auto i = callbacks_.size(); i-- > 0;) {
    if (callbacks_[i]->Target != &object) continue;
    ReleaseClosure(*callbacks_[i]);
    callbacks_.erase(callbacks_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Scripts may still hold the closure (in the global or a copy of it), so its
// upvalue is cleared before the record goes: a later call then finds no
// record and does nothing.
void TLua::ReleaseClosure(const TCallback& record) {
  lua51.lua_rawgeti(state_, LUA_REGISTRYINDEX, record.ClosureRef);
  lua51.lua_pushlightuserdata(state_, nullptr);
  lua51.lua_setupvalue(state_, -2, 1);
  lua51.lua_settop(state_, -2);
  lua51.luaL_unref(state_, LUA_REGISTRYINDEX, record.ClosureRef);
}

std::vector<std::string> TLua::FunctionNames() const {
  std::vector<std::string> names;
  names.reserve(callbacks_.size());
  for (const auto& record : callbacks_) names.push_back(record->FunctionName);
  return names;
}
