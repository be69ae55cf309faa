#pragma once

#include <memory>
#include <string>
#include <vector>

#include "script/lua_api.h"
#include "script/script_object.h"

// One registered script function: the object it calls and the method found
// for it when it was registered (null when the object's class has none of
// that name, in which case a call does nothing and returns no values).
class TLua;

struct TCallback {
  const TLua* Owner = nullptr;
  std::string FunctionName;
  ScriptObject* Target = nullptr;
  ScriptFunction MethodCode = nullptr;
  int ClosureRef = 0;  // the registry slot keeping the Lua closure reachable
};

// Owns one Lua state and turns script methods of host objects into global
// Lua functions. The first TLua of the process loads the Lua library; when
// that fails the process ends with a report naming the library.
class TLua : public ScriptObject {
 public:
  // Creates the state with every standard library open. With autoRegister
  // the object publishes the script methods its class declares and
  // withdraws them when destroyed; at construction that is TLua's own
  // class, which declares none.
  explicit TLua(bool autoRegister);
  virtual ~TLua();
  TLua(const TLua&) = delete;
  TLua& operator=(const TLua&) = delete;

  // Run a chunk under a protected call with every result kept. A non-zero
  // Lua status leaves the error message on top of the stack.
  virtual int DoFile(const std::string& fileName);
  virtual int DoString(const std::string& text);

  // Makes the global `functionName` call `target`'s script method
  // `methodName`, looked up now among the methods of the target's class and
  // its ancestors. An empty method name means the function name, a null
  // target this object. Registering a name again replaces the global; the
  // earlier record stays until it is unregistered.
  virtual void RegisterFunction(const std::string& functionName, const std::string& methodName = {},
                                ScriptObject* target = nullptr);

  // Publishes every script method the object's own class declares, under its
  // own name, in table order.
  void RegisterMethods(ScriptObject& object);

  // Frees every record that targets the object, last to first. The globals
  // stay, but calling them afterwards does nothing and returns no values.
  void UnregisterFunctions(ScriptObject& object);

  // The function names of the live records, in registration order.
  std::vector<std::string> FunctionNames() const;

  lua_State* State() const { return state_; }
  bool AutoRegister() const { return autoRegister_; }

  // Whether a host function that fails raises a Lua error in the script
  // that called it (its message after the script's chunk and line, as
  // Lua's own errors read) instead of ending the process. Off by default:
  // the failures the game defines as fatal stay fatal.
  void SetHostErrorsRaiseScriptErrors(bool raise) { hostErrorsRaise_ = raise; }
  bool HostErrorsRaiseScriptErrors() const { return hostErrorsRaise_; }

 private:
  void ReleaseClosure(const TCallback& record);

  bool autoRegister_;
  bool hostErrorsRaise_ = false;
  std::vector<std::unique_ptr<TCallback>> callbacks_;
  lua_State* state_ = nullptr;
};
