// A session of the bundled game played in real time and recorded replays
// headless to the same screen and the same profile; a recording edited by
// hand replays to its own result, the same every time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <future>
#include <map>
#include <sstream>

#include "e2e_harness.h"
#include "lifecycle_game.h"

using namespace e2e;

namespace {

constexpr const char* kProject = "QuorvantixSample";
constexpr uint32_t kGameTimeMs = 60000;
constexpr uint32_t kShotEvery = 25;
constexpr uint32_t kLastShot = 10000;

// The player: the mouse wanders over the window and clicks now and then,
// the panel is folded, text is pasted, the window loses the focus, is
// minimised and restored, and goes full screen and back. Frames beyond the
// end of the session never come.
std::string Hand() {
  std::ostringstream hand;
  hand << "40 activate 0\n55 activate 1\n"
          "70 minimize\n80 restore\n"
          "90 char 32\n"
          "100 clipboard-escaped two\\nlines\n101 char 22\n"
          "120 syskey 13\n160 syskey 13\n"
          "170 key 37\n";
  for (uint32_t frame = 5; frame <= 4000; frame += 3) {
    const int x = 400 + static_cast<int>(330 * std::sin(frame / 40.0));
    const int y = 320 + static_cast<int>(200 * std::sin(frame / 57.0));
    hand << frame << " move " << x << " " << y << "\n";
    if (frame % 45 == 2) hand << frame << " down " << x << " " << y << "\n";
    if (frame % 45 == 5) hand << frame << " up " << x << " " << y << "\n";
  }
  return hand.str();
}

// The lines of a recording whose line end has been written.
std::vector<std::string> CompleteLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text.substr(0, text.rfind('\n') + 1));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The game time a recording covers from frame 1 on: the span of its ticks
// less the pauses between losing and regaining the focus or the window.
uint32_t GameTimeMs(const std::string& recording) {
  std::map<uint32_t, uint32_t> ticks;             // frame: the tick from then on
  std::vector<std::pair<uint32_t, bool>> pauses;  // frame, paused (else resumed)
  for (const std::string& line : CompleteLines(recording)) {
    std::istringstream words(line);
    uint32_t frame = 0;
    std::string event, value;
    if (!(words >> frame >> event)) continue;
    words >> value;
    if (event == "tick") ticks[frame] = static_cast<uint32_t>(std::stoul(value));
    if (event == "minimize" || event == "activate")
      pauses.emplace_back(frame, value == "0" || event == "minimize");
    if (event == "restore") pauses.emplace_back(frame, false);
  }
  auto tickAt = [&ticks](uint32_t frame) { return std::prev(ticks.upper_bound(frame))->second; };
  if (ticks.empty() || ticks.rbegin()->first < 1 || ticks.begin()->first > 1) return 0;
  uint32_t paused = 0;
  std::optional<uint32_t> since;
  for (const auto& [frame, pausing] : pauses) {
    if (pausing && !since) since = tickAt(frame);
    if (!pausing && since) {
      paused += tickAt(frame) - since.value_or(0);
      since.reset();
    }
  }
  if (since) return 0;
  return ticks.rbegin()->second - tickAt(1) - paused;
}

uint32_t LastScreenshot(const GameRun& run) {
  uint32_t last = 0;
  for (uint32_t frame = kShotEvery; frame <= kLastShot; frame += kShotEvery)
    if (std::filesystem::exists(run.Work() / ("shot" + std::to_string(frame) + ".png")))
      last = frame;
  return last;
}

// What a run left: the screen at one frame and the profile.
struct Outcome {
  std::optional<Image> screen;
  std::optional<std::string> profile;
  RunResult result;
};

bool SameScreen(const Outcome& a, const Outcome& b) {
  return a.screen && b.screen && a.screen->width == b.screen->width &&
         a.screen->height == b.screen->height && a.screen->pixels == b.screen->pixels;
}

// The recording replayed headless in a fresh game folder with a fresh
// profile, as the recorded session began.
Outcome Replay(const std::string& recording, uint32_t shotFrame) {
  GameRun run(DefaultGame());
  const std::filesystem::path file = run.Work() / "recording.txt";
  std::ofstream(file, std::ios::binary) << recording;
  RunOptions options({"-w"}, 0);
  options.RealTime().Host("--input", file.string()).Screenshot(shotFrame, "replay.png");
  options.timeoutSeconds = 240;
  Outcome outcome;
  outcome.result = run.Run(options);
  outcome.screen = ReadPng(run.Work() / "replay.png");
  outcome.profile = ReadText(run.DataFolder(kProject) / "Profile.txt");
  return outcome;
}

// The recording without the first click that lands on a frame of its own.
std::string WithoutOneClick(const std::string& recording) {
  std::vector<std::string> lines = CompleteLines(recording);
  auto down = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find(" down ") != std::string::npos;
  });
  if (down == lines.end()) return recording;
  auto up = std::find_if(down, lines.end(), [](const std::string& line) {
    return line.find(" up ") != std::string::npos;
  });
  if (up != lines.end()) lines.erase(up);
  lines.erase(down);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(RecordReplay, AMinuteOfPlayReplaysToTheSameScreenAndProfile) {
  GameRun session(DefaultGame());
  const std::filesystem::path recordingFile = session.Work() / "session.txt";
  auto played = [&recordingFile] {
    const std::optional<std::string> text = ReadText(recordingFile);
    return text && GameTimeMs(*text) >= kGameTimeMs;
  };
  // The session runs on a slower machine (a tenth of this one's time), so
  // that its frames, and the replays, stay few; the player closes the
  // window after a minute of game time.
  RunOptions options({"-w"}, 0);
  options.RealTime()
      .Host("--record", recordingFile.string())
      .Input(Hand())
      .Pace(5, 45)
      .CloseWhen(played);
  for (uint32_t frame = kShotEvery; frame <= kLastShot; frame += kShotEvery)
    options.Screenshot(frame, "shot" + std::to_string(frame) + ".png");
  options.timeoutSeconds = 300;
  const RunResult result = session.Run(options);
  ASSERT_FALSE(result.timedOut);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");

  const std::string recording = ReadText(recordingFile).value_or("");
  EXPECT_GE(GameTimeMs(recording), kGameTimeMs);
  const std::vector<std::string> lines = CompleteLines(recording);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("# quorvantix ", 0), 0u);
  EXPECT_NE(lines.back().find(" close"), std::string::npos) << lines.back();
  for (const char* expected :
       {" seed ", " time ", " desktop 1024 768", " minimize", " restore", " activate 0",
        " syskey 13", " char 22", " clipboard-escaped two\\nlines", " down ", " up "}) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(expected) != std::string::npos;
    })) << expected;
  }

  const uint32_t shot = LastScreenshot(session);
  ASSERT_GT(shot, 0u);
  Outcome original;
  original.screen = ReadPng(session.Work() / ("shot" + std::to_string(shot) + ".png"));
  original.profile = ReadText(session.DataFolder(kProject) / "Profile.txt");
  ASSERT_TRUE(original.screen.has_value());
  ASSERT_TRUE(original.profile.has_value());
  EXPECT_NE(StoreValue(session.DataFolder(kProject) / "Profile.txt", "clicks"), "0");

  // The replays run side by side: none of them depends on time.
  const std::string edited = WithoutOneClick(recording);
  ASSERT_NE(edited, recording);
  auto replay = std::async(std::launch::async, Replay, recording, shot);
  auto editedOnce = std::async(std::launch::async, Replay, edited, shot);
  const Outcome editedTwice = Replay(edited, shot);
  const Outcome replayed = replay.get();
  const Outcome editedFirst = editedOnce.get();

  for (const Outcome* run : {&replayed, &editedFirst, &editedTwice}) {
    ASSERT_FALSE(run->result.timedOut);
    EXPECT_EQ(run->result.exitCode, 0) << run->result.err;
    EXPECT_EQ(run->result.err, "");
  }
  EXPECT_TRUE(SameScreen(replayed, original));
  EXPECT_EQ(replayed.profile, original.profile);

  EXPECT_TRUE(SameScreen(editedFirst, editedTwice));
  EXPECT_EQ(editedFirst.profile, editedTwice.profile);
  EXPECT_NE(editedFirst.profile, original.profile);
}

// The clock lines of a recording written by hand: the game sees their time
// from the start of their frame on, whatever time it is. A desktop of
// another size than the recording's is pointed out.
TEST(RecordReplay, TheGameSeesTheClockOfTheRecording) {
  GameRun run(TestGame("lifecycle"));
  RunOptions options({"-w"}, 5);
  options.RealTime().Input(
      "0 tick 50000\n"
      "0 time 2024-05-06 07:08:09.010\n"
      "0 desktop 1920 1080\n"
      "2 tick 50250\n"
      "4 tick 60000\n");
  const RunResult result = run.Run(options);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(WithPrefix(Trace(run), "update "),
            (std::vector<std::string>{"update 0", "update 250", "update 250", "update 10000",
                                      "update 10000"}));
  // The local time in ms since 1970, cut to 32 bits, at game time 0.
  EXPECT_EQ(WithPrefix(Trace(run), "wall "), std::vector<std::string>{"wall 1287337906"});
  // Played on another desktop than this one (the offscreen driver's).
  EXPECT_NE(result.err.find("made on a 1920x1080 desktop, this one is 1024x768"), std::string::npos)
      << result.err;
}

// Every line is on disk before the game acts on it: the recording of a
// session that ended in a script error replays to the same error.
TEST(RecordReplay, ASessionThatFailedReplaysToTheSameFailure) {
  GameRun session(TestGame("script_error"));
  const std::filesystem::path recording = session.Work() / "failed.txt";
  RunOptions options({"-e", "ten", "-w"}, 0);
  options.RealTime().Host("--record", recording.string()).Input("1 move 5 5\n2 char 97\n");
  const RunResult failed = session.Run(options);
  ASSERT_EQ(failed.exitCode, 1);
  const std::string text = ReadText(recording).value_or("");
  EXPECT_NE(text.find("\n2 char 97\n"), std::string::npos) << text;

  GameRun replay(TestGame("script_error"));
  RunOptions again({"-e", "ten", "-w"}, 0);
  again.RealTime().Host("--input", recording.string());
  const RunResult replayed = replay.Run(again);
  EXPECT_EQ(replayed.exitCode, 1);
  EXPECT_EQ(replayed.err, failed.err);
}

}  // namespace
