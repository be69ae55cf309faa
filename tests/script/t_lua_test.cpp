/*
 * Checks TLua, the script host that publishes ScriptObject methods as Lua globals. Counter and
 * LabelledCounter supply methods that count calls, return one or two results, or throw;
 * SelfScriptedLua is a TLua that also carries methods. Each test builds a TLua, registers methods
 * with RegisterMethods or RegisterFunction, and runs chunks through Eval. It then checks the
 * globals, the records listed by FunctionNames, the effect of UnregisterFunctions, and how a
 * failing host function or an unprotected Lua error ends the process.
 */
#include "script/t_lua.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lua_library_fixture.h"
#include "script/script_args.h"
#include "support/errors.h"

namespace {

class Counter : public ScriptObject {
 public:
  int calls = 0;

  int Add(lua_State* L) {
    ++calls;
    ScriptArgs args(L);
    PushNumber(L, args.Number(1) + args.Number(2));
    return 1;
  }
  int Pair(lua_State* L) {
    ++calls;
    PushString(L, "first");
    PushInteger(L, 2);
    return 2;
  }
  // Fail throws HostError with a path that contains a backslash; FailOddly throws an int, which is
  // no HostError, so the tests can compare how each kind is reported.
  int Fail(lua_State*) { throw HostError("Cannot read file \"data\\missing.txt\"."); }
  int FailOddly(lua_State*) { throw 42; }

  const ScriptClass& GetScriptClass() const override;
};

// A free function taking the Counter by reference, so Calls() in a script reports how many counted
// methods ran on the registered object.
int Calls(Counter& counter, lua_State* L) {
  PushInteger(L, counter.calls);
  return 1;
}

const ScriptMethod kCounterMethods[] = {
    {"Add", ScriptCall<&Counter::Add>},   {"Pair", ScriptCall<&Counter::Pair>},
    {"Fail", ScriptCall<&Counter::Fail>}, {"FailOddly", ScriptCall<&Counter::FailOddly>},
    {"Calls", ScriptCall<&Calls>},
};

const ScriptClass& Counter::GetScriptClass() const {
  static const ScriptClass kClass{"Counter", &RootScriptClass(), {kCounterMethods}};
  return kClass;
}

class LabelledCounter : public Counter {
 public:
  int Label(lua_State* L) {
    PushString(L, "labelled");
    return 1;
  }
  // Lists only Label as its own method; Counter's methods are reachable through the parent class.
  const ScriptClass& GetScriptClass() const override {
    static const ScriptMethod kMethods[] = {{"Label", ScriptCall<&LabelledCounter::Label>}};
    static const ScriptClass kClass{"LabelledCounter", &Counter::GetScriptClass(), {kMethods}};
    return kClass;
  }
};

class Plain : public ScriptObject {};

// A script object that is its own script host, for the null-target rule.
class SelfScriptedLua : public TLua {
 public:
  using TLua::TLua;
  int Hello(lua_State* L) {
    PushString(L, "hello");
    return 1;
  }
  const ScriptClass& GetScriptClass() const override {
    static const ScriptMethod kMethods[] = {{"Hello", ScriptCall<&SelfScriptedLua::Hello>}};
    static const ScriptClass kClass{"SelfScriptedLua", &RootScriptClass(), {kMethods}};
    return kClass;
  }
};

// Counts the entries of _G, so comparing two runs shows whether registration added any globals.
const char* const kCountGlobals = "local n = 0 for _ in pairs(_G) do n = n + 1 end return n";

class TLuaTest : public LuaLibraryTest {};

TEST_P(TLuaTest, OpensEveryStandardLibrary) {
  TLua lua(false);
  EXPECT_EQ(Eval(lua,
                 "return type(print) .. type(package.loaded) .. type(table.insert) .. "
                 "type(io.open) .. type(os.time) .. type(string.format) .. type(math.floor) .. "
                 "type(debug.traceback)"),
            "function"
            "table"
            "function"
            "function"
            "function"
            "function"
            "function"
            "function");
}

TEST_P(TLuaTest, ClassWithoutScriptMethodsCreatesNoGlobals) {
  TLua lua(true);
  const std::string before = Eval(lua, kCountGlobals);
  Plain plain;
  lua.RegisterMethods(plain);
  // The host registers itself too; a TLua with no script methods also adds nothing.
  lua.RegisterMethods(lua);
  EXPECT_EQ(Eval(lua, kCountGlobals), before);
  EXPECT_TRUE(lua.FunctionNames().empty());
}

TEST_P(TLuaTest, PublishesTheOwnMethodsInTableOrder) {
  TLua lua(false);
  Counter counter;
  lua.RegisterMethods(counter);
  EXPECT_EQ(lua.FunctionNames(),
            (std::vector<std::string>{"Add", "Pair", "Fail", "FailOddly", "Calls"}));
  EXPECT_EQ(Eval(lua, "return Add(2, 3.5)"), "5.5");
  EXPECT_EQ(Eval(lua, "return Calls()"), "1");
}

TEST_P(TLuaTest, TwoResultsReachTheCallerInPushOrder) {
  TLua lua(false);
  Counter counter;
  lua.RegisterMethods(counter);
  EXPECT_EQ(Eval(lua, "local a, b, c = Pair() return a .. ',' .. b .. ',' .. tostring(c)"),
            "first,2,nil");
}

TEST_P(TLuaTest, RegisteringTwiceKeepsBothRecordsAndTheGlobalsCallTheLatest) {
  TLua lua(false);
  Counter first;
  Counter second;
  lua.RegisterMethods(first);
  lua.RegisterMethods(first);
  // Registering five methods twice keeps ten records rather than replacing the first five.
  EXPECT_EQ(lua.FunctionNames().size(), 10u);
  // An empty method name looks the method up by the function name, so this record points the
  // global Add at second.
  lua.RegisterFunction("Add", "", &second);
  Eval(lua, "Add(1, 1)");
  EXPECT_EQ(first.calls, 0);
  EXPECT_EQ(second.calls, 1);
}

TEST_P(TLuaTest, FunctionNameMayDifferFromTheMethodName) {
  TLua lua(false);
  Counter counter;
  lua.RegisterFunction("Plus", "Add", &counter);
  EXPECT_EQ(Eval(lua, "return Plus(40, 2)"), "42");
  EXPECT_EQ(Eval(lua, "return type(Add)"), "nil");
}

TEST_P(TLuaTest, UnknownMethodGivesAGlobalThatReturnsNothing) {
  TLua lua(false);
  Counter counter;
  lua.RegisterFunction("Ghost", "NoSuchMethod", &counter);
  // select('#', ...) counts the results, so 0 shows that the global exists but returns nothing.
  EXPECT_EQ(Eval(lua, "return type(Ghost) .. select('#', Ghost(1, 2))"), "function0");
}

TEST_P(TLuaTest, NullTargetMeansTheScriptHostItself) {
  SelfScriptedLua lua(false);
  // Constructing the host does not publish its own methods; RegisterFunction with only a name and
  // no target uses the host as the object.
  EXPECT_EQ(Eval(lua, "return type(Hello)"), "nil");  // not registered by itself
  lua.RegisterFunction("Hello");
  EXPECT_EQ(Eval(lua, "return Hello()"), "hello");
}

TEST_P(TLuaTest, RegistrationPublishesOwnMethodsButLookupSeesAncestors) {
  TLua lua(false);
  LabelledCounter counter;
  lua.RegisterMethods(counter);
  EXPECT_EQ(lua.FunctionNames(), std::vector<std::string>{"Label"});
  EXPECT_EQ(Eval(lua, "return type(Add)"), "nil");
  // RegisterFunction looks the method up through the parent class, so Add is found even though
  // RegisterMethods published only Label.
  lua.RegisterFunction("Add", "", &counter);
  EXPECT_EQ(Eval(lua, "return Label() .. Add(1, 2)"), "labelled3");
}

TEST_P(TLuaTest, UnregisteredFunctionsStayAsGlobalsThatDoNothing) {
  TLua lua(false);
  Counter counter;
  Counter other;
  lua.RegisterMethods(counter);
  lua.RegisterFunction("OtherAdd", "Add", &other);
  // keep holds the same function value as Add, so after unregistering, both the global and the
  // copy must do nothing.
  Eval(lua, "keep = Add");
  lua.UnregisterFunctions(counter);
  EXPECT_EQ(lua.FunctionNames(), std::vector<std::string>{"OtherAdd"});
  // Neither call returns a result, and counter.calls staying 0 shows that neither reached the
  // unregistered object, while OtherAdd on the other object still works.
  EXPECT_EQ(Eval(lua, "return select('#', Add(1, 2)) + select('#', keep(1, 2))"), "0");
  EXPECT_EQ(counter.calls, 0);
  EXPECT_EQ(Eval(lua, "return OtherAdd(1, 2)"), "3");
}

// Finalizers run inside lua_close, after the records are gone: a host
// function they call must find no record rather than a freed one.
TEST_P(TLuaTest, FinalizerRunningAtCloseCallsNoHostFunction) {
  Counter counter;
  {
    TLua lua(false);
    lua.RegisterMethods(counter);
    // newproxy(true) makes a userdata with its own metatable; its __gc calls Add when lua_close
    // collects it at the end of the block.
    Eval(lua,
         "keep = newproxy(true) getmetatable(keep).__gc = function() Add(1, 2) end "
         "return 0");
  }
  EXPECT_EQ(counter.calls, 0);
}

TEST_P(TLuaTest, HostErrorEndsTheProcessWithItsText) {
  // The regular expression doubles the backslash and escapes the dots, so it matches the HostError
  // text literally.
  EXPECT_EXIT(
      {
        TLua lua(false);
        Counter counter;
        lua.RegisterMethods(counter);
        lua.DoString("Fail()");
      },
      ::testing::ExitedWithCode(1), "Cannot read file \"data\\\\missing\\.txt\"\\.");
}

TEST_P(TLuaTest, AnyOtherExceptionEndsTheProcessToo) {
  // The int thrown by FailOddly ends the process even though the script wraps the call in pcall.
  EXPECT_EXIT(
      {
        TLua lua(false);
        Counter counter;
        lua.RegisterMethods(counter);
        lua.DoString("pcall(FailOddly)");
      },
      ::testing::ExitedWithCode(1), "unknown error");
}

TEST_P(TLuaTest, WhenAskedAFailingHostFunctionRaisesAScriptErrorAtTheCallersLine) {
  TLua lua(false);
  // With this switch on, host failures become Lua errors that pcall can catch instead of ending
  // the process.
  lua.SetHostErrorsRaiseScriptErrors(true);
  Counter counter;
  lua.RegisterMethods(counter);
  const std::string caught =
      "local ok, message = pcall(function()\n"
      "  %s()\n"
      "end)\n"
      "return tostring(ok) .. ' ' .. message";
  const struct {
    const char* function;
    const char* message;
  } cases[] = {
      {"Fail", "Cannot read file \"data\\missing.txt\"."},
      {"FailOddly", "A host function called by the scripts failed with an unknown error."},
  };
  for (const auto& c : cases) {
    std::string chunk = caught;
    chunk.replace(chunk.find("%s"), 2, c.function);
    const std::string result = Eval(lua, chunk);
    EXPECT_EQ(result.rfind("false [string \"local ok, message = pcall", 0), 0u) << result;
    EXPECT_NE(result.find("\"]:2: " + std::string(c.message)), std::string::npos) << result;
  }
  // The state goes on serving.
  EXPECT_EQ(Eval(lua, "return Add(1, 2)"), "3");
}

TEST_P(TLuaTest, UnprotectedLuaErrorGoesThroughTheFatalPath) {
  if (std::string(GetParam().label) == "LuaJIT") {
    // LuaJIT raises its errors as foreign C++ exceptions and calls the panic
    // function only when no C++ frame would catch them; the death test's
    // own catch-all always would.
    GTEST_SKIP() << "LuaJIT unwinds to the death test's catch-all";
  }
  // The error is raised with no protected call around it, so under Lua 5.1 it reaches the panic
  // path, which ends the process with exit code 1 and the message.
  EXPECT_EXIT(
      {
        TLua lua(false);
        lua51.lua_pushstring(lua.State(), "outside any protected call");
        lua51.lua_error(lua.State());
      },
      ::testing::ExitedWithCode(1),
      "Unprotected error in the Lua library: outside any protected call");
}

QV_LUA_LIBRARY_SUITE(TLuaTest);

// The first script object ends the process when the library cannot serve.
struct UnusableLibrary {
  const char* path;
  const char* report;  // regular expression
};

TEST(TLuaLibraryFailureTest, EndsTheProcessNamingTheLibrary) {
  const UnusableLibrary cases[] = {
      {QV_TEST_DATA "/no_such_library.so",
       "Lua library \".*/no_such_library\\.so\" does not exist\\."},
      {QV_TEST_DATA "/not_a_library.so", "Lua library \".*/not_a_library\\.so\" cannot be loaded"},
      {QV_MISSING_ENTRY_LIBRARY,
       "Lua library \".*missing_entry_lua.*\" cannot be used: Cannot load method 'luaL_gsub' from "
       "dynamic library\\."},
  };
  ScopedPorts ports({.dynamicLibraries = &TestLoader()});
  for (const UnusableLibrary& library : cases) {
    // Each case unloads first, so the TLua constructor must load the named library itself: a
    // missing file, a file the loader refuses, and a library without luaL_gsub.
    UnloadLuaLibrary();
    SetLuaLibraryName(library.path);
    EXPECT_EXIT(TLua lua(false), ::testing::ExitedWithCode(1), library.report) << library.path;
  }
  UnloadLuaLibrary();
}

}  // namespace
