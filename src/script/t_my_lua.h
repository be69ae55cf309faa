#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "script/error_report.h"
#include "script/t_lua.h"

// One argument of a script callback, pushed as Lua's integer, number,
// string or Boolean according to the C++ type it was made from.
class ScriptValue {
 public:
  enum class Kind { Integer, Number, String, Boolean };

  template <std::integral T>
  requires(!std::same_as<T, bool>) ScriptValue(T value)
      : kind_(Kind::Integer), integer_(static_cast<lua_Integer>(value)) {}
  template <std::floating_point T>
  ScriptValue(T value) : kind_(Kind::Number), number_(static_cast<double>(value)) {}
  ScriptValue(bool value) : kind_(Kind::Boolean), boolean_(value) {}
  ScriptValue(const char* value) : kind_(Kind::String), string_(value) {}
  ScriptValue(std::string value) : kind_(Kind::String), string_(std::move(value)) {}

  void Push(lua_State* L) const;

 private:
  Kind kind_;
  lua_Integer integer_ = 0;
  double number_ = 0.0;
  bool boolean_ = false;
  std::string string_;
};

// The game's script host: runs the bundle and drives the game through the
// callbacks the bundle defines, fetched by name at every call. A script
// error is fatal: it is logged and reported with the bundle lines around it
// and the process ends. Only a failing A_KeyDown lets the game go on, and
// while errors are held (the authoring loop) none ends the process.
class TMyLua : public TLua {
 public:
  explicit TMyLua(bool autoRegister);

  // The lines of the bundle last started, and the stretches of it that
  // came from files of their own; read only for error reports.
  std::vector<std::string> Source;
  std::vector<SourcePart> SourceParts;

  // Runs the bundle as one chunk, each line ended by CR LF.
  void Start(const std::vector<std::string>& lines, std::vector<SourcePart> parts = {});

  // A_Init(gameTime, 0, 1, 1, editList, sceneName, wallClock).
  void StartEngine(lua_Integer gameTime, const std::string& editList, const std::string& sceneName,
                   std::uint32_t wallClock);
  void Loading(lua_Integer gameTime, lua_Integer progress);    // A_Loading
  void Update(lua_Integer gameTime, std::uint32_t wallClock);  // A_Update
  void MouseMove(int previousX, int previousY, int x, int y);  // A_MouseMove
  void SendMouseDown(int x, int y);                            // A_MouseDown
  void SendMouseUp(int x, int y);                              // A_MouseUp
  // A_KeyDown; a failure is logged as an error and the game goes on.
  void SendKeyDown(std::uint16_t key, std::uint16_t character);

  // Calls the script global `name` with the arguments and no results; a
  // failure is reported and fatal. The hooks of other units go through here
  // (G_RePause, A_ChangeResolution, A_WOptions_OK_MouseUp_fromCode,
  // G_EndGame).
  void CallGlobal(const char* name, std::initializer_list<ScriptValue> args = {});
  // The same call without the fatal end: false with the error message when
  // it fails, for callers that end the process their own way.
  bool TryCallGlobal(const char* name, std::initializer_list<ScriptValue> args, std::string& error);

  // Logs the message as an error and the bundle lines around the line it
  // names as messages, then ends the process with the report: CR LF and the
  // message, then per context line CR LF and the line numbered as
  // "    [10]: text" (the number right-aligned in six columns). A line of a
  // source part is named by its file and its own number. The process ends
  // with exitCode; while errors are held the report is held instead and the
  // call returns.
  void WriteErrorLines(const std::string& message, int exitCode = 1);

  // While errors are held, a script error is logged as ever but does not end
  // the process: its report waits in HeldError, and until ReleaseHeldError
  // no callback is called (each call returns at once as if it had
  // succeeded), so the game stands still at the error rather than running
  // on with half its scripts. Running a bundle (Start) is still possible:
  // that is how a fixed script comes in. A host function that fails raises
  // a script error meanwhile (TLua::SetHostErrorsRaiseScriptErrors), held
  // the same way.
  void HoldErrors(bool hold) {
    holdErrors_ = hold;
    SetHostErrorsRaiseScriptErrors(hold);
  }
  const std::optional<std::string>& HeldError() const { return heldError_; }
  void ReleaseHeldError() { heldError_.reset(); }

 private:
  // The error message of a failed call, popped; empty on success. A
  // callback that is not a function is named in the message.
  int Call(const char* name, std::initializer_list<ScriptValue> args, std::string& error);

  bool holdErrors_ = false;
  std::optional<std::string> heldError_;
};
