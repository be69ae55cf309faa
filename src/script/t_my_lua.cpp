/*
 * Runs the game's script bundle as one chunk and calls the callbacks it defines by global name,
 * with typed arguments pushed by ScriptValue::Push. Call fetches the global, runs it under
 * lua_pcall with no results and hands back the popped message on failure. CallGlobal sends that
 * message to WriteErrorLines, which logs a report built from the Source and SourceParts saved by
 * Start, then ends the process or holds the report. While a report is held, Call returns 0 at
 * once, so no callback runs until ReleaseHeldError.
 */
#include "script/t_my_lua.h"

#include "script/script_callbacks.h"
#include "support/fatal.h"
#include "support/log.h"

namespace {
// What Lua's own interpreter says when an error value is not text.
constexpr const char* kNonTextError = "(error object is not a string)";

// Reads the value on top of the stack without popping it; a number comes back as its text, any
// other non-string as kNonTextError.
std::string ErrorText(lua_State* L) {
  const char* text = lua_tostring(L, -1);
  return text != nullptr ? text : kNonTextError;
}
}  // namespace

void ScriptValue::Push(lua_State* L) const {
  switch (kind_) {
    case Kind::Integer:
      lua51.lua_pushinteger(L, integer_);
      break;
    case Kind::Number:
      lua51.lua_pushnumber(L, number_);
      break;
    case Kind::String:
      lua51.lua_pushstring(L, string_.c_str());
      break;
    case Kind::Boolean:
      lua51.lua_pushboolean(L, boolean_ ? 1 : 0);
      break;
  }
}

TMyLua::TMyLua(bool autoRegister) : TLua(autoRegister) {}

void TMyLua::Start(const std::vector<std::string>& lines, std::vector<SourcePart> parts) {
  Source = lines;
  SourceParts = std::move(parts);
  std::string text;
  // Joining {"a=1", "b=2"} gives "a=1\r\nb=2\r\n"; Lua counts CR LF as one line break, so line n
  // of a message is Source[n - 1].
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  lua_State* L = State();
  // Taken before the chunk runs so the settop below drops both the chunk's results and an error
  // message, which ErrorText has read by then.
  const int top = lua51.lua_gettop(L);
  if (DoString(text) != 0) WriteErrorLines(ErrorText(L));
  // Whatever the chunk returned is of no use to anyone.
  lua51.lua_settop(L, top);
}

void TMyLua::StartEngine(lua_Integer gameTime, const std::string& editList,
                         const std::string& sceneName, std::uint32_t wallClock) {
  CallGlobal(callbacks::kInit,
             {gameTime, 0, 1, 1, editList, sceneName, static_cast<double>(wallClock)});
}

void TMyLua::Loading(lua_Integer gameTime, lua_Integer progress) {
  CallGlobal(callbacks::kLoading, {gameTime, progress});
}

void TMyLua::Update(lua_Integer gameTime, std::uint32_t wallClock) {
  CallGlobal(callbacks::kUpdate, {gameTime, static_cast<double>(wallClock)});
}

void TMyLua::MouseMove(int previousX, int previousY, int x, int y) {
  CallGlobal(callbacks::kMouseMove, {previousX, previousY, x, y});
}

void TMyLua::SendMouseDown(int x, int y) { CallGlobal(callbacks::kMouseDown, {x, y}); }

void TMyLua::SendMouseUp(int x, int y) { CallGlobal(callbacks::kMouseUp, {x, y}); }

void TMyLua::SendKeyDown(std::uint16_t key, std::uint16_t character) {
  std::string error;
  if (Call(callbacks::kKeyDown, {key, character}, error) != 0) AddError(error);
}

void TMyLua::CallGlobal(const char* name, std::initializer_list<ScriptValue> args) {
  std::string error;
  if (Call(name, args, error) != 0) WriteErrorLines(error);
}

bool TMyLua::TryCallGlobal(const char* name, std::initializer_list<ScriptValue> args,
                           std::string& error) {
  return Call(name, args, error) == 0;
}

int TMyLua::Call(const char* name, std::initializer_list<ScriptValue> args, std::string& error) {
  // Nothing is pushed and error is left as passed in, so every caller sees a success.
  if (heldError_) return 0;
  lua_State* L = State();
  lua_getglobal(L, name);
  // Read before the arguments go on, while index -1 is still the global.
  const int type = lua51.lua_type(L, -1);
  for (const ScriptValue& arg : args) arg.Push(L);
  const int status = lua51.lua_pcall(L, static_cast<int>(args.size()), 0, 0);
  if (status != 0) {
    error = ErrorText(L);
    // Lua's own words name no function; a table with a __call that fails
    // inside has a message of its own and keeps it.
    if (type != LUA_TFUNCTION && error.rfind("attempt to call a ", 0) == 0)
      error = UncallableCallbackMessage(name, error, type == LUA_TNIL);
    // On failure pcall leaves only the message, so popping it restores the stack; on success pcall
    // has already removed the function and its arguments.
    lua51.lua_settop(L, -2);
  }
  return status;
}

void TMyLua::WriteErrorLines(const std::string& message, int exitCode) {
  ErrorReport report = BuildErrorReport(message, Source, SourceParts);
  AddError(report.message);
  for (const std::string& line : report.contextLines) AddMessage(line);
  if (holdErrors_) {
    // A callback that fails after one it called failed reports the first.
    if (!heldError_) heldError_ = std::move(report.text);
    return;
  }
  FatalExitLogged(report.text, exitCode);
}
