/*
 * Checks TMyLua, the script host that runs a bundle of Lua lines and calls named game callbacks in
 * it. TMyLuaTest gives each test its own temporary folder, with a log engine writing Log.txt
 * there, so failures can be checked in the log. kRecordingBundle records each callback call with
 * its argument types, so the tests can compare what the host passed. Other bundles make callbacks
 * fail, to show which failures are logged and let the game go on and which end the process. They
 * also show how HoldErrors keeps the first error and stops callbacks until ReleaseHeldError.
 */
#include "script/t_my_lua.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "doubles/manual_clock.h"
#include "lua_library_fixture.h"
#include "platform/posix/posix_file_system.h"
#include "ports/system_queries.h"
#include "support/log_engine.h"

namespace {

// Answers every system query with nothing, so the log engine built with it gets no machine
// details.
class NoSystemQueries : public SystemQueries {
 public:
  std::optional<ProcessorIdentification> Processor() override { return std::nullopt; }
  std::optional<uint64_t> TotalPhysicalMemory() override { return std::nullopt; }
  std::optional<uint64_t> FreeDiskBytes(const std::string&) override { return std::nullopt; }
  std::string OSDescription() override { return ""; }
};

// Every callback records its name and arguments, each with its Lua type.
const std::vector<std::string> kRecordingBundle = {
    "calls = {}",
    "local function record(name)",
    "  return function(...)",
    "    local parts = {}",
    "    for i = 1, select('#', ...) do",
    "      local v = select(i, ...)",
    "      parts[i] = type(v):sub(1, 1) .. ':' .. tostring(v)",
    "    end",
    "    calls[#calls + 1] = name .. '(' .. table.concat(parts, ' ') .. ')'",
    "  end",
    "end",
    "for _, name in ipairs({'A_Init', 'A_Loading', 'A_Update', 'A_MouseMove', 'A_MouseDown',",
    "    'A_MouseUp', 'A_KeyDown', 'G_RePause', 'A_ChangeResolution',",
    "    'A_WOptions_OK_MouseUp_fromCode', 'G_EndGame'}) do",
    "  _G[name] = record(name)",
    "end",
    "return 'chunk results are dropped', 2",
};

// Joins the recorded calls with newlines; the result is empty when no callback recorded anything.
std::string Calls(TMyLua& lua) { return Eval(lua, "return table.concat(calls, '\\n')"); }

class TMyLuaTest : public LuaLibraryTest {
 protected:
  void SetUp() override {
    LuaLibraryTest::SetUp();
    if (IsSkipped()) return;
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterized test names contain '/', which would turn the folder name into a nested path.
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id and the test name keep the folders of parallel runs and of each test apart.
    folder_ = std::filesystem::temp_directory_path() /
              ("script_tests_" + std::to_string(::getpid()) + "_" + name);
    std::filesystem::create_directories(folder_);
    CreateLogEngine(folder_.string() + "/", clock_, queries_);
  }
  void TearDown() override {
    DestroyLogEngine();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  std::string Log() const {
    std::ifstream file(folder_ / "Log.txt", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::filesystem::path folder_;
  PosixFileSystem files_;
  ManualClock clock_;
  NoSystemQueries queries_;
  // Installs the real file system and the test loader as ports for as long as the fixture lives.
  ScopedPorts filePorts_{{.files = &files_, .dynamicLibraries = &TestLoader()}};
};

TEST_P(TMyLuaTest, StartRunsTheBundleAndKeepsItsLines) {
  TMyLua lua(false);
  const int top = lua51.lua_gettop(lua.State());
  lua.Start(kRecordingBundle);
  EXPECT_EQ(lua.Source, kRecordingBundle);
  // Start drops the values the bundle returns, leaving the stack as it was.
  EXPECT_EQ(lua51.lua_gettop(lua.State()), top);
  EXPECT_EQ(lua.FunctionNames().size(), 0u);
}

TEST_P(TMyLuaTest, EveryCallbackGetsItsArgumentsInOrder) {
  TMyLua lua(false);
  lua.Start(kRecordingBundle);
  const int top = lua51.lua_gettop(lua.State());
  // A_Init receives the first argument, then 0, 1 and 1, then the two strings and the last number;
  // 4000000000 arrives intact although it lies beyond int range.
  lua.StartEngine(1234, "edit1;edit2", "Scene", 4000000000u);
  lua.Loading(50, 40);
  lua.Update(77, 123456);
  lua.MouseMove(1, 2, 3, 4);
  lua.SendMouseDown(10, 20);
  lua.SendMouseUp(30, 40);
  lua.SendKeyDown(116, 0);
  // The second argument arrives as its numeric value, so 0xE9 shows as 233.
  lua.SendKeyDown(0, 0xE9);
  // CallGlobal passes its list in order and keeps each value's type: numbers, a boolean and a
  // string.
  lua.CallGlobal("G_RePause", {1500});
  lua.CallGlobal("A_ChangeResolution", {800, 600, true, "window"});
  lua.CallGlobal("A_WOptions_OK_MouseUp_fromCode");
  lua.CallGlobal("G_EndGame");
  EXPECT_EQ(lua51.lua_gettop(lua.State()), top);
  EXPECT_EQ(Calls(lua),
            "A_Init(n:1234 n:0 n:1 n:1 s:edit1;edit2 s:Scene n:4000000000)\n"
            "A_Loading(n:50 n:40)\n"
            "A_Update(n:77 n:123456)\n"
            "A_MouseMove(n:1 n:2 n:3 n:4)\n"
            "A_MouseDown(n:10 n:20)\n"
            "A_MouseUp(n:30 n:40)\n"
            "A_KeyDown(n:116 n:0)\n"
            "A_KeyDown(n:0 n:233)\n"
            "G_RePause(n:1500)\n"
            "A_ChangeResolution(n:800 n:600 b:true s:window)\n"
            "A_WOptions_OK_MouseUp_fromCode()\n"
            "G_EndGame()");
}

TEST_P(TMyLuaTest, FailingKeyDownIsLoggedAndTheGameGoesOn) {
  TMyLua lua(false);
  lua.Start({"function A_KeyDown(key) error('key ' .. key .. ' failed') end",
             "function A_Update() updated = true end"});
  const int top = lua51.lua_gettop(lua.State());
  // Here the callback's error is logged rather than fatal.
  lua.SendKeyDown(65, 97);
  EXPECT_EQ(lua51.lua_gettop(lua.State()), top);  // the message is popped
  lua.Update(1, 2);
  EXPECT_EQ(Eval(lua, "return tostring(updated)"), "true");
  const std::string log = Log();
  EXPECT_NE(log.find("ERROR !!!"), std::string::npos) << log;
  // The log holds the chunk line of the failure and the message the script built.
  EXPECT_NE(log.find("]:1: key 65 failed"), std::string::npos) << log;
}

TEST_P(TMyLuaTest, AMissingKeyDownIsNamedInTheLogAndTheGameGoesOn) {
  TMyLua lua(false);
  lua.Start({"function A_Update() updated = true end"});
  lua.SendKeyDown(65, 97);
  lua.Update(1, 2);
  EXPECT_EQ(Eval(lua, "return tostring(updated)"), "true");
  const std::string log = Log();
  // A nil callback is reported by name, with Lua's call error in parentheses.
  EXPECT_NE(log.find("A_KeyDown is not defined (attempt to call a nil value)"), std::string::npos)
      << log;
}

// The fatal path, observed from the child's exit, stderr and log file.
TEST_P(TMyLuaTest, CallbackErrorEndsTheProcessWithTheReport) {
  std::vector<std::string> bundle;
  for (int i = 1; i <= 12; ++i) bundle.push_back("-- line " + std::to_string(i));
  bundle[9] = "function A_Update() error('broken update') end";
  // The report gives the message with its line, then the bundle lines from two before to two
  // after, numbered right-aligned and joined by CRLF.
  EXPECT_EXIT(
      {
        TMyLua lua(false);
        lua.Start(bundle);
        lua.Update(1, 2);
      },
      ::testing::ExitedWithCode(1),
      "\\]:10: broken update\r\n     \\[8\\]: -- line 8\r\n.*\r\n    \\[10\\]: function "
      "A_Update\\(\\).*"
      "\r\n    \\[12\\]: -- line 12\n");
  // The death test's child wrote into the same folder, so the parent can read the child's report
  // from the log.
  const std::string log = Log();
  EXPECT_NE(log.find("ERROR !!!"), std::string::npos) << log;
  EXPECT_NE(log.find("    [12]: -- line 12"), std::string::npos) << log;
}

TEST_P(TMyLuaTest, AHeldErrorStopsTheCallbacksUntilItIsReleased) {
  TMyLua lua(false);
  // Holding errors keeps the first failure as HeldError instead of ending the process.
  lua.HoldErrors(true);
  lua.Start({"calls = {}", "function A_Update() error('broken update') end",
             "function A_MouseDown(x) calls[#calls + 1] = 'down ' .. x end",
             "function A_MouseUp() error('second failure') end"});
  lua.Update(1, 2);
  ASSERT_TRUE(lua.HeldError().has_value());
  EXPECT_NE(lua.HeldError()->find("]:2: broken update\r\n     [1]: calls = {}"), std::string::npos)
      << *lua.HeldError();
  EXPECT_NE(Log().find("ERROR !!!"), std::string::npos);

  lua.SendMouseDown(1, 1);
  std::string error;
  // TryCallGlobal returns true, yet nothing is recorded: while an error is held, callbacks are
  // skipped.
  EXPECT_TRUE(lua.TryCallGlobal("A_MouseDown", {2, 2}, error));
  EXPECT_EQ(Calls(lua), "");
  // A later report does not replace the first.
  lua.WriteErrorLines("another");
  EXPECT_NE(lua.HeldError()->find("broken update"), std::string::npos);

  // After release, callbacks run again, and the next failure becomes the held error.
  lua.ReleaseHeldError();
  lua.SendMouseDown(3, 3);
  EXPECT_EQ(Calls(lua), "down 3");
  lua.SendMouseUp(0, 0);
  EXPECT_NE(lua.HeldError()->find("second failure"), std::string::npos);
}

TEST_P(TMyLuaTest, AHeldBundleErrorLeavesTheOldFunctionsInPlace) {
  TMyLua lua(false);
  lua.HoldErrors(true);
  lua.Start({"function A_Update() updated = 'old' end"});
  lua.Start({"function A_Update() updated = 'new' end", "this is not lua"});
  ASSERT_TRUE(lua.HeldError().has_value());
  EXPECT_NE(lua.HeldError()->find("]:2: "), std::string::npos);
  // The report counts lines in the bundle that failed.
  EXPECT_NE(lua.HeldError()->find("     [2]: this is not lua"), std::string::npos);
  lua.ReleaseHeldError();
  lua.Update(1, 2);
  EXPECT_EQ(Eval(lua, "return updated"), "old");
}

TEST_P(TMyLuaTest, ScriptFailuresAreFatal) {
  struct Case {
    const char* what;
    std::vector<std::string> bundle;
    // Drives the host after Start; an empty lambda checks Start alone.
    void (*drive)(TMyLua&);
    const char* report;  // regular expression
  };
  // A compile error lists every bundle line, while a missing callback's report is only the
  // not-defined line after a CRLF. A message whose line number after ']:' is no integer fails
  // inside the report itself, and an error value that is not text is reported as such.
  const Case cases[] = {
      {"bundle does not compile",
       {"x = 1", "this is not lua"},
       [](TMyLua&) {},
       "\\]:2: .*\r\n     \\[1\\]: x = 1\r\n     \\[2\\]: this is not lua\n"},
      {"bundle without A_Init",
       {"x = 1"},
       [](TMyLua& lua) { lua.StartEngine(0, "", "", 0); },
       "^\r\nA_Init is not defined \\(attempt to call a nil value\\)\n$"},
      {"mouse moves without A_MouseMove",
       {"x = 1"},
       [](TMyLua& lua) { lua.MouseMove(0, 0, 1, 1); },
       "^\r\nA_MouseMove is not defined \\(attempt to call a nil value\\)\n$"},
      {"callback that is no function",
       {"A_Update = 5"},
       [](TMyLua& lua) { lua.Update(0, 0); },
       "A_Update is not a function \\(attempt to call a number value\\)"},
      {"callable table failing inside",
       {"A_MouseDown = setmetatable({}, {__call = function() error('own words') end})"},
       [](TMyLua& lua) { lua.SendMouseDown(1, 1); },
       "\\]:1: own words\r\n"},
      {"hook of another unit",
       {"function G_EndGame() error('not saved') end"},
       [](TMyLua& lua) { lua.CallGlobal("G_EndGame"); },
       "not saved"},
      {"line number that is no integer",
       {"function A_MouseDown() error('[x]:abc: own text', 0) end"},
       [](TMyLua& lua) { lua.SendMouseDown(1, 1); },
       "'abc' is not a valid integer value"},
      {"error value that is no text",
       {"function A_MouseUp() error({}) end"},
       [](TMyLua& lua) { lua.SendMouseUp(1, 1); },
       "\\(error object is not a string\\)"},
  };
  for (const Case& c : cases) {
    // Each case runs in its own child, since every one ends the process with exit code 1.
    EXPECT_EXIT(
        {
          TMyLua lua(false);
          lua.Start(c.bundle);
          c.drive(lua);
        },
        ::testing::ExitedWithCode(1), c.report)
        << c.what;
  }
}

QV_LUA_LIBRARY_SUITE(TMyLuaTest);

}  // namespace
