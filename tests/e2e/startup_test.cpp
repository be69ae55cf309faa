// Start-up as the game sees it: the order of the first callbacks, what
// A_Init receives for each command line, the ends before any frame, and the
// files the data folder holds afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "e2e_harness.h"
#include "lifecycle_game.h"

using namespace e2e;

namespace {

// The low 32 bits of the local time in milliseconds since 1970, as the
// wall clock handed to the scripts counts it.
uint32_t LocalWallClockNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return static_cast<uint32_t>((static_cast<int64_t>(now) + local.tm_gmtoff) * 1000);
}

}  // namespace

TEST(Startup, RunsTheChunkThenAInitThenFramesThenTheEndOfGame) {
  GameRun run(TestGame("lifecycle"));
  const RunResult result = run.Run(RunOptions({"-w"}, 3));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");

  const std::vector<std::string> expected = {
      // Nothing has measured time before A_Init, so its wall clock is still 0.
      "init time=0 args=0,1,1 edit=[] scene=[] wall=0 chunk=yes",
      "profile []",
      "resolution ok=true w=320 h=240",
      "update 0",
      "update 16",
      "update 32",
      "endgame",
  };
  std::vector<std::string> trace = Trace(run);
  ASSERT_GE(trace.size(), 5u);
  const std::string wall = trace[4];
  trace.erase(trace.begin() + 4);
  EXPECT_EQ(trace, expected);

  ASSERT_EQ(wall.rfind("wall ", 0), 0u) << wall;
  const uint32_t seen = static_cast<uint32_t>(std::stoull(wall.substr(5)));
  const uint32_t difference = LocalWallClockNow() - seen;
  EXPECT_LT(std::min(difference, static_cast<uint32_t>(0u - difference)), 600000u) << wall;
}

struct ArgumentsCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string editList;
  std::string sceneName;
};

class InitArguments : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(InitArguments, ReachAInit) {
  const ArgumentsCase& c = GetParam();
  GameRun run(TestGame("lifecycle"));
  const RunResult result = run.Run(RunOptions(c.arguments, 1));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::vector<std::string> trace = Trace(run);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace[0], "init time=0 args=0,1,1 edit=[" + c.editList + "] scene=[" + c.sceneName +
                          "] wall=0 chunk=yes");
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, InitArguments,
    testing::Values(ArgumentsCase{"plain", {"-w"}, "", ""},
                    ArgumentsCase{"edit", {"-e", "a", "b", "-w"}, "a;b;", ""},
                    ArgumentsCase{"edit_skips_window_flags", {"-e", "-w", "x", "[5,6]"}, "x;", ""},
                    ArgumentsCase{"edit_only_first", {"-w", "-e", "a"}, "", ""},
                    ArgumentsCase{"scene", {"-s", "level2.lua", "-w"}, "", "level2"}),
    [](const testing::TestParamInfo<ArgumentsCase>& info) { return info.param.name; });

struct QuietEndCase {
  const char* name;
  const char* game;
  std::vector<std::string> arguments;
  bool saysNoGame;  // else stderr stays empty
};

class QuietEnd : public testing::TestWithParam<QuietEndCase> {};

// Ends before any frame: exit code 0, no callback run and no data folder
// made. A folder without a game says so; "-s" alone is silent.
TEST_P(QuietEnd, ExitsWithZeroBeforeAnyFrame) {
  const QuietEndCase& c = GetParam();
  GameRun run(TestGame(c.game));
  const RunResult result = run.Run(RunOptions(c.arguments, 5));
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0);
  if (c.saysNoGame) {
    EXPECT_EQ(result.err.rfind("quorvantix: no game in " + run.GameDir().string() + ": ", 0), 0u)
        << result.err;
  } else {
    EXPECT_EQ(result.err, "");
  }
  EXPECT_FALSE(std::filesystem::exists(run.Work() / "xdg-data" / "Tessarine"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuietEnd,
    testing::Values(QuietEndCase{"missing_bundle", "no_bundle", {"-w"}, true},
                    QuietEndCase{"scene_without_name", "lifecycle", {"-s"}, false}),
    [](const testing::TestParamInfo<QuietEndCase>& info) { return info.param.name; });

TEST(Startup, DataFolderHoldsTheLogTheParametersAndTheProfile) {
  GameRun run(TestGame("lifecycle"));
  const RunResult result = run.Run(RunOptions({"-w"}, 2));
  ASSERT_EQ(result.exitCode, 0) << result.err;

  const std::filesystem::path folder = run.DataFolder(kLifecycleProject);
  EXPECT_EQ(ReadText(folder / "GameParams.txt"), "Fullscreen=false\r\nVolume=7\r\n");
  EXPECT_EQ(ReadText(folder / "Profile.txt"), "runs=1\r\nended=yes\r\n");

  const std::vector<std::string> log = ReadLines(folder / "E2ELifecycle.log");
  ASSERT_GT(log.size(), 10u);
  EXPECT_EQ(log[0], std::string(80, '='));
  EXPECT_EQ(log[1].rfind("Log: 1.50 [Errors, Warnings, Hints]", 0), 0u) << log[1];
  EXPECT_EQ(WithPrefix(log, "[ Errors : 0 ,").size(), 1u);
  bool resolutionHint = false;
  for (const std::string& line : log) {
    resolutionHint =
        resolutionHint || line.find(
                              " SetSystemResolution width=320 height=240 FullScreenMode=0 "
                              "WSizeWidth=320 WSizeHeight=240") != std::string::npos;
  }
  EXPECT_TRUE(resolutionHint);
}
