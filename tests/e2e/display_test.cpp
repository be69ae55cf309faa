// Resolution and window mode as the scripts set them: the back buffer takes
// the asked size, and the window-mode switch (by script or by Alt+Enter
// through the options callback) records "Fullscreen" in GameParams.txt.

#include <gtest/gtest.h>

#include "e2e_harness.h"
#include "lifecycle_game.h"

using namespace e2e;

// arguments are passed as game arguments; width and height are the size both the script's answer
// and the screenshot must show.
struct ResolutionCase {
  const char* name;
  std::vector<std::string> arguments;
  int width, height;
};

class Resolution : public testing::TestWithParam<ResolutionCase> {};

TEST_P(Resolution, BackBufferTakesTheAskedSize) {
  const ResolutionCase& c = GetParam();
  GameRun run(TestGame("lifecycle"));
  // The screenshot is taken at frame 5, after the changed_later case has resized the back buffer.
  const RunResult result = run.Run(RunOptions(c.arguments, 6).Screenshot(5, "shot.png"));
  ASSERT_EQ(result.exitCode, 0) << result.err;

  // Only the last resolution answer counts, because changed_later answers once at start and again
  // after resizing.
  const std::vector<std::string> answers = WithPrefix(Trace(run), "resolution ");
  ASSERT_FALSE(answers.empty());
  EXPECT_EQ(answers.back(),
            "resolution ok=true w=" + std::to_string(c.width) + " h=" + std::to_string(c.height));
  const std::optional<Image> shot = ReadPng(run.Work() / "shot.png");
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->width, c.width);
  EXPECT_EQ(shot->height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Resolution,
    testing::Values(ResolutionCase{"at_start", {"-w"}, 320, 240},
                    // Set again from A_Update at frame 3.
                    ResolutionCase{"changed_later", {"-e", "resize", "-w"}, 400, 300}),
    [](const testing::TestParamInfo<ResolutionCase>& info) { return info.param.name; });

// mode is the scene passed with -e; input is fed to the host as its input file.
struct WindowModeCase {
  const char* name;
  const char* mode;
  std::string input;
  std::string fullscreen;                  // saved in GameParams.txt at the end
  std::vector<std::string> notifications;  // options and resolution callbacks, in order
};

class WindowMode : public testing::TestWithParam<WindowModeCase> {};

TEST_P(WindowMode, SwitchIsSavedInTheParameters) {
  const WindowModeCase& c = GetParam();
  GameRun run(TestGame("lifecycle"));
  const RunResult result = run.Run(RunOptions({"-e", c.mode, "-w"}, 6).Input(c.input));
  ASSERT_EQ(result.exitCode, 0) << result.err;

  const std::filesystem::path params = run.DataFolder(kLifecycleProject) / "GameParams.txt";
  // ReadText gives nullopt for a missing file, which never equals the expected text. The file uses
  // CRLF line ends and keeps Volume=7 next to the switch.
  EXPECT_EQ(ReadText(params), "Fullscreen=" + c.fullscreen + "\r\nVolume=7\r\n");

  std::vector<std::string> notifications;
  // Only options callbacks and changeres lines are kept, so other events do not affect the
  // comparison.
  for (const std::string& line : Events(run))
    if (line == "options" || line.rfind("changeres ", 0) == 0) notifications.push_back(line);
  EXPECT_EQ(notifications, c.notifications);
}

// In by_alt_enter, syskey 13 at frame 3 is Alt+Enter. It reaches the game first as an options
// callback and then as a resolution change.
INSTANTIATE_TEST_SUITE_P(
    Ways, WindowMode,
    testing::Values(
        WindowModeCase{"by_script", "toggle", "", "true", {"changeres 320 240 true"}},
        WindowModeCase{"by_alt_enter",
                       "altenter",
                       "3 syskey 13\n",
                       "true",
                       {"options", "changeres 320 240 true"}},
        WindowModeCase{
            "twice", "twice", "", "false", {"changeres 320 240 true", "changeres 320 240 true"}}),
    [](const testing::TestParamInfo<WindowModeCase>& info) { return info.param.name; });
