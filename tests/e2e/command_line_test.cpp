// The host's own command line: help, version, bad options, and the Lua
// library chosen at run time.

#include <gtest/gtest.h>

#include "e2e_harness.h"

using namespace e2e;

TEST(CommandLine, HelpAndVersionGoToStdoutAndBadOptionsEndWithCodeTwo) {
  GameRun run(TestGame("lifecycle"));
  const RunResult help = run.Run(RunOptions({"--help"}, 0));
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--game-dir DIR"), std::string::npos);

  const RunResult version = run.Run(RunOptions({"--version"}, 0));
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("quorvantix ", 0), 0u);

  const RunResult bad = run.Run(RunOptions({"--bogus"}, 0));
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("unknown option --bogus"), std::string::npos);
  EXPECT_NE(bad.err.find("Usage:"), std::string::npos);
}

// Recording and replaying: a recording's clock goes with no other clock,
// and a recording that cannot be written stops the host before the game.
TEST(CommandLine, RecordingOptionsThatCannotWorkEndWithCodeTwo) {
  struct Case {
    const char* name;
    RunOptions options;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"record_with_fixed_tick", RunOptions({"-w"}, 5).Host("--record", "r.txt"),
       "not with --fixed-tick"},
      {"record_into_no_folder",
       RunOptions({"-w"}, 5).RealTime().Host("--record", "/nonexistent/r.txt"),
       "Cannot write the recording /nonexistent/r.txt"},
      {"recording_with_fixed_tick", RunOptions({"-w"}, 5).Input("0 tick 5\n"),
       "brings its own clock"},
      {"recording_with_record",
       RunOptions({"-w"}, 5).RealTime().Input("0 tick 5\n").Host("--record", "r.txt"),
       "brings its own clock"},
      {"bad_clock_line", RunOptions({"-w"}, 5).Input("0 tick soon\n"),
       "line 1: tick needs a whole number"},
  };
  for (const Case& c : cases) {
    GameRun run(TestGame("lifecycle"));
    const RunResult result = run.Run(c.options);
    EXPECT_EQ(result.exitCode, 2) << c.name;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.name << ": " << result.err;
    EXPECT_FALSE(std::filesystem::exists(run.GameDir() / "Log.txt")) << c.name;
  }
}

TEST(CommandLine, TheDefaultGamePlaysOnLuaJit) {
  GameRun run(DefaultGame());
  const RunResult result = run.Run(RunOptions({"-w", "--lua-library", QV_LUAJIT_LIBRARY}, 60)
                                       .Input("20 move 400 300\n30 down 400 300\n31 up 400 300\n"));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(StoreValue(run.DataFolder("QuorvantixSample") / "Profile.txt", "clicks"), "1");
}

TEST(CommandLine, ALuaLibraryThatCannotBeLoadedIsNamedInTheReport) {
  GameRun run(TestGame("lifecycle"));
  const RunResult result =
      run.Run(RunOptions({"-w", "--lua-library", "/nonexistent/liblua.so"}, 5));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("/nonexistent/liblua.so"), std::string::npos);
}
