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

TEST(CommandLine, TheDefaultGamePlaysOnLuaJit) {
  GameRun run(DefaultGame());
  const RunResult result =
      run.Run(RunOptions({"-w", "--lua-library", QV_LUAJIT_LIBRARY}, 60)
                  .Input("20 move 400 300\n30 down 400 300\n31 up 400 300\n"));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(StoreValue(run.DataFolder("QuorvantixSample") / "Profile.txt", "clicks"), "1");
}

TEST(CommandLine, ALuaLibraryThatCannotBeLoadedIsNamedInTheReport) {
  GameRun run(TestGame("lifecycle"));
  const RunResult result = run.Run(RunOptions({"-w", "--lua-library", "/nonexistent/liblua.so"}, 5));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("/nonexistent/liblua.so"), std::string::npos);
}
