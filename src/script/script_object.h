#pragma once

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "script/lua_api.h"

class ScriptObject;

// The one shape of a script method: called on its object with the Lua state,
// it reads its arguments from the stack, pushes its results and returns how
// many it pushed.
using ScriptFunction = int (*)(ScriptObject& target, lua_State* L);

struct ScriptMethod {
  const char* name;
  ScriptFunction call;
};

// One unit's script methods. Each unit ends with its table, so the published
// names can be read in a handful of short lists.
using ScriptMethodTable = std::span<const ScriptMethod>;

// The script methods one class declares itself, in registration order
// (its tables one after the other), and the class it derives from. A class
// assembles its description once, from the tables of all its units:
//
//   const ScriptClass& MainFormScriptClass() {
//     static const ScriptClass kClass{"TMainForm", &ScriptObject::RootScriptClass(),
//                                     {DrawingScriptMethods(), SoundScriptMethods()}};
//     return kClass;
//   }
struct ScriptClass {
  const char* name;
  const ScriptClass* parent;
  std::vector<ScriptMethodTable> tables;
};

// An object whose methods scripts can call. A class with script methods
// overrides GetScriptClass; a class without keeps its parent's description
// or the root's, which declares none.
class ScriptObject {
 public:
  virtual ~ScriptObject() = default;
  virtual const ScriptClass& GetScriptClass() const { return RootScriptClass(); }
  static const ScriptClass& RootScriptClass();
};

// The method of that name among the class's own methods, then its
// ancestors'; the first match wins. Names are compared on their first 255
// characters. Null when there is none.
ScriptFunction FindScriptMethod(const ScriptClass& scriptClass, std::string_view name);

// The names the class itself declares, in registration order (what
// TLua::RegisterMethods publishes for an object of that class).
std::vector<std::string> ScriptMethodNames(const ScriptClass& scriptClass);

// What is wrong with the class's own tables: entries without a name or
// without a function, and names declared twice. Empty when all is well.
std::vector<std::string> ScriptMethodProblems(const ScriptClass& scriptClass);

// Adapts a member `int T::f(lua_State*)` or a function `int f(T&, lua_State*)`
// of a script object class T to a ScriptFunction, so tables read
//   {"DrawText", ScriptCall<&TMainForm::DrawText>}  or  {"PlaySound", ScriptCall<&PlaySound>}.
// The entry is only ever called on objects of T's class or a class derived
// from it, which makes the downcast safe.
template <class F>
struct ScriptCallOwner;
template <class T>
struct ScriptCallOwner<int (T::*)(lua_State*)> {
  using type = T;
};
template <class T>
struct ScriptCallOwner<int (*)(T&, lua_State*)> {
  using type = T;
};

template <auto F>
int ScriptCallAdapter(ScriptObject& target, lua_State* L) {
  using Owner = typename ScriptCallOwner<decltype(F)>::type;
  static_assert(std::is_base_of_v<ScriptObject, Owner>);
  if constexpr (std::is_member_function_pointer_v<decltype(F)>) {
    return (static_cast<Owner&>(target).*F)(L);
  } else {
    return F(static_cast<Owner&>(target), L);
  }
}

template <auto F>
inline constexpr ScriptFunction ScriptCall = &ScriptCallAdapter<F>;
