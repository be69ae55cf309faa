/*
 * Checks how ScriptArgs converts Lua call arguments and how the Push helpers return values. Probe
 * publishes Read, which stores arguments 1 and 2 read as string, integer, number and boolean into
 * its ReadValues. It also publishes Push, which returns four typed results. The test registers
 * Probe's methods in a TLua, runs each call through Eval and compares the stored values with the
 * case table.
 */
#include "script/script_args.h"

#include <gtest/gtest.h>

#include <string>

#include "lua_library_fixture.h"
#include "script/t_lua.h"

namespace {

struct ReadValues {
  // Starts at -1 so that a case in which Read never ran shows up as a count mismatch.
  int count = -1;
  std::string string;
  int integer = 0;
  double number = 0;
  bool boolean = false;
  std::string secondString;  // argument 2 with defaults
  int secondInteger = 0;
  double secondNumber = 0;
  bool secondBoolean = false;
};

class Probe : public ScriptObject {
 public:
  ReadValues read;

  int Read(lua_State* L) {
    ScriptArgs args(L);
    read.count = args.Count();
    read.string = args.String(1, "default");
    read.integer = args.Integer(1, 7);
    read.number = args.Number(1, 1.5);
    read.boolean = args.Boolean(1, true);
    read.secondString = args.String(2, "default");
    read.secondInteger = args.Integer(2, 7);
    read.secondNumber = args.Number(2, 1.5);
    read.secondBoolean = args.Boolean(2, true);
    return 0;
  }
  int Push(lua_State* L) {
    PushString(L, "text");
    PushInteger(L, 7);
    PushNumber(L, 2.5);
    PushBoolean(L, false);
    return 4;
  }
  const ScriptClass& GetScriptClass() const override {
    static const ScriptMethod kMethods[] = {{"Read", ScriptCall<&Probe::Read>},
                                            {"Push", ScriptCall<&Probe::Push>}};
    static const ScriptClass kClass{"Probe", &RootScriptClass(), {kMethods}};
    return kClass;
  }
};

struct ConversionCase {
  const char* call;
  ReadValues expected;
};

// Argument 2 reads its defaults whenever fewer than two arguments came.
const ConversionCase kCases[] = {
    {"Read()", {0, "default", 7, 1.5, true, "default", 7, 1.5, true}},
    {"Read(nil)", {1, "", 0, 0, false, "default", 7, 1.5, true}},
    {"Read(0)", {1, "0", 0, 0, true, "default", 7, 1.5, true}},
    {"Read(false)", {1, "", 0, 0, false, "default", 7, 1.5, true}},
    {"Read(true)", {1, "", 0, 0, true, "default", 7, 1.5, true}},
    {"Read('12')", {1, "12", 12, 12, true, "default", 7, 1.5, true}},
    {"Read('abc')", {1, "abc", 0, 0, true, "default", 7, 1.5, true}},
    {"Read(3.75)", {1, "3.75", 3, 3.75, true, "default", 7, 1.5, true}},
    {"Read({})", {1, "", 0, 0, true, "default", 7, 1.5, true}},
    {"Read(4294967297)", {1, "4294967297", 1, 4294967297.0, true, "default", 7, 1.5, true}},
    {"Read('a', nil, 'extra', 4)", {4, "a", 0, 0, true, "", 0, 0, false}},
};

class ScriptArgsTest : public LuaLibraryTest {};

// Per the table, a present nil or false reads as empty text, 0 and false rather than the defaults,
// and a boolean or a table gives empty text. 3.75 truncates to integer 3, and 4294967297, which is
// 2^32 + 1, reads as integer 1. Only nil and false read as boolean false, as in Lua.
TEST_P(ScriptArgsTest, ConvertsAsLuaDoesAndDefaultsMissingArguments) {
  TLua lua(false);
  Probe probe;
  lua.RegisterMethods(probe);
  for (const ConversionCase& c : kCases) {
    SCOPED_TRACE(c.call);
    // Reset so that values left from the previous case cannot satisfy this one.
    probe.read = ReadValues{};
    Eval(lua, c.call);
    const ReadValues& got = probe.read;
    EXPECT_EQ(got.count, c.expected.count);
    EXPECT_EQ(got.string, c.expected.string);
    EXPECT_EQ(got.integer, c.expected.integer);
    EXPECT_DOUBLE_EQ(got.number, c.expected.number);
    EXPECT_EQ(got.boolean, c.expected.boolean);
    EXPECT_EQ(got.secondString, c.expected.secondString);
    EXPECT_EQ(got.secondInteger, c.expected.secondInteger);
    EXPECT_DOUBLE_EQ(got.secondNumber, c.expected.secondNumber);
    EXPECT_EQ(got.secondBoolean, c.expected.secondBoolean);
  }
}

TEST_P(ScriptArgsTest, PushHelpersGiveTheScriptTypedResults) {
  TLua lua(false);
  Probe probe;
  lua.RegisterMethods(probe);
  EXPECT_EQ(Eval(lua,
                 "local s, i, n, b = Push() "
                 "return type(s) .. s .. type(i) .. i .. type(n) .. n .. type(b) .. tostring(b)"),
            "stringtextnumber7number2.5booleanfalse");
  // Read returns 0 results, so the local r receives nil.
  EXPECT_EQ(Eval(lua, "local r = Read(1) return tostring(r)"), "nil");
}

QV_LUA_LIBRARY_SUITE(ScriptArgsTest);

}  // namespace
