// Input injected as window messages reaches the script callbacks: mouse
// positions in game coordinates, keys and characters, pasted text; losing
// the focus pauses the game without counting the pause as game time.

#include <gtest/gtest.h>

#include "e2e_harness.h"
#include "lifecycle_game.h"

using namespace e2e;

namespace {

std::vector<std::string> InputEvents(const GameRun& run) {
  std::vector<std::string> found;
  for (const std::string& line : Events(run)) {
    for (const char* kind : {"move ", "down ", "up ", "key "})
      if (line.rfind(kind, 0) == 0) found.push_back(line);
  }
  return found;
}

}  // namespace

// The "input" mode plays a 640x480 game full screen on the offscreen
// driver's 1024x768 desktop. Full screen plays the game's size as a mode:
// the host sees positions in the game's pixels, as the scripts do.
TEST(Input, MouseAndKeyboardReachTheScripts) {
  GameRun run(TestGame("lifecycle"));
  const RunResult result = run.Run(RunOptions({"-e", "input"}, 12)
                                       .Input("2 move 62 31\n"
                                              "3 down 320 240\n"
                                              "3 up 639 479\n"
                                              "# right button: no callback\n"
                                              "4 rdown 10 10\n"
                                              "4 rup 10 10\n"
                                              "5 char 97\n"
                                              "5 key 37\n"
                                              "# a letter key arrives as its character only\n"
                                              "5 key 65\n"
                                              "6 char 45\n"
                                              "6 char 46\n"
                                              "7 clipboard xy\n"
                                              "7 char 22\n"
                                              "8 key 16\n"
                                              "8 key 45\n"
                                              "9 keyup 16\n"
                                              "9 key 45\n"));
  ASSERT_EQ(result.exitCode, 0) << result.err;

  const std::vector<std::string> expected = {
      "move 0 0 62 31", "down 320 240", "up 639 479",
      "key 0 97",  // typing "a"
      "key 37 0",  // Left
      "key 0 45",  // '-' and '.' are characters here, not keys
      "key 0 46",
      "key 0 120",  // Ctrl+V pastes "xy"
      "key 0 121",
      "key 0 120",  // and so does Shift+Insert
      "key 0 121",
      "key 45 0",  // Insert without Shift
  };
  EXPECT_EQ(InputEvents(run), expected);
}

struct PauseCase {
  const char* name;
  std::string input;
};

class Pause : public testing::TestWithParam<PauseCase> {};

// Paused from before frame 10 to before frame 20: frames 10 to 19 are not
// drawn and game time resumes where it stopped.
TEST_P(Pause, StopsFramesAndGameTime) {
  GameRun run(TestGame("lifecycle"));
  const RunResult result = run.Run(RunOptions({"-w"}, 30).Input(GetParam().input));
  ASSERT_EQ(result.exitCode, 0) << result.err;

  std::vector<std::string> expected;
  for (int i = 0; i < 20; ++i) expected.push_back("update " + std::to_string(16 * i));
  EXPECT_EQ(WithPrefix(Trace(run), "update "), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Pause,
    testing::Values(PauseCase{"application_deactivated", "10 activate 0\n20 activate 1\n"},
                    PauseCase{"minimized", "10 minimize\n20 restore\n"}),
    [](const testing::TestParamInfo<PauseCase>& info) { return info.param.name; });
