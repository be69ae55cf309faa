// The game that comes with the host runs in a window under the offscreen
// driver without errors, and keeps its counters in the profile.

#include <gtest/gtest.h>

#include "e2e_harness.h"

using namespace e2e;

TEST(DefaultGame, PlaysInAWindowWithoutErrors) {
  GameRun run(DefaultGame());
  const RunResult result = run.Run(RunOptions({"-w"}, 120)
                                       .Input("20 move 400 300\n"
                                              "30 down 400 300\n"
                                              "31 up 400 300\n"
                                              "50 char 32\n"
                                              "60 down 30 30\n"
                                              "90 syskey 13\n"
                                              "100 syskey 13\n")
                                       .Screenshot(110, "frame110.png"));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");

  const std::filesystem::path folder = run.DataFolder("QuorvantixSample");
  const std::vector<std::string> log = ReadLines(folder / "QuorvantixSample.log");
  ASSERT_FALSE(log.empty());
  for (const std::string& line : log) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
  EXPECT_EQ(WithPrefix(log, "[ Errors : 0 ,").size(), 1u);

  EXPECT_EQ(StoreValue(folder / "Profile.txt", "runs"), "1");
  EXPECT_EQ(StoreValue(folder / "Profile.txt", "clicks"), "2");
  // Alt+Enter twice: full screen and back, remembered in the parameters.
  EXPECT_EQ(StoreValue(folder / "GameParams.txt", "Fullscreen"), "false");

  const std::optional<Image> shot = ReadPng(run.Work() / "frame110.png");
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->width, 800);
  EXPECT_EQ(shot->height, 600);
}
