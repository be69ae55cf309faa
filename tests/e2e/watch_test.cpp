// The authoring loop (--watch): files saved into a running game's data
// folder by another process are taken in place, and a script error waits on
// the screen for the next save. The test game (tests/games/watch) stops in
// the frames the test names, so that each save meets the host at a known
// frame: frame N stops, the test saves, the host notices the change at the
// start of frame N + 1 and takes it in at the start of frame N + 2, once a
// look finds nothing more coming.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "e2e_harness.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 12;

bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool WaitForFile(const fs::path& file) {
  return WaitFor([&] { return fs::exists(file); });
}

void Touch(const fs::path& file) { std::ofstream(file, std::ios::binary).flush(); }

std::string Bundle(const fs::path& game) {
  return ReadText(game / "data" / "AllLua.lua").value_or("");
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// As editors save: a new file beside the old one, renamed over it.
void SaveByRename(const fs::path& file, const std::string& text) {
  const fs::path temporary = file.string() + ".swp";
  std::ofstream(temporary, std::ios::binary) << text;
  fs::rename(temporary, file);
}

// As other programs save: the file cut short and written again.
void SaveInPlace(const fs::path& file, const fs::path& from) {
  const std::optional<std::string> bytes = ReadText(from);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.value_or("");
}

// Fractions of the pixels of a rectangle near a colour.
double ShareNear(const Image& image, int left, int top, int size, const Rgba& colour,
                 int tolerance) {
  int near = 0;
  for (int y = top; y < top + size; ++y)
    for (int x = left; x < left + size; ++x) near += Near(image.At(x, y), colour, tolerance);
  return static_cast<double>(near) / (size * size);
}

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kYellow{255, 255, 0, 255},
    kCyan{0, 255, 255, 255}, kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

}  // namespace

TEST(Watch, ASavedScriptAndASavedAtlasShowTwoFramesLaterWithoutARestart) {
  GameRun run(TestGame("watch"));
  const fs::path game = run.GameDir();
  Touch(game / "hold5");
  std::thread author([&] {
    if (!WaitForFile(game / "ready5")) return;
    SaveByRename(game / "data" / "AllLua.lua",
                 Replaced(Bundle(game), "SQUARE = 0x0000FF", "SQUARE = 0x00FF00"));
    SaveInPlace(game / "data" / "Textures" / "atlas.png", game / "atlas-saved.png");
    Touch(game / "go5");
  });
  // The author saves in another window: the game goes on all the same.
  const RunResult result = run.Run(RunOptions({"-w", "--watch"}, kFrames)
                                       .Input("2 activate 0\n")
                                       .Screenshot(6, "before.png")
                                       .Screenshot(7, "after.png"));
  author.join();
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.err.find("Watching data\\, data\\Textures\\ for saved files"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("Reloaded the scripts (data\\AllLua.lua), A_KeyDown(116, 0) sent"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("Reloaded data\\Textures\\atlas.png"), std::string::npos) << result.err;
  const std::vector<std::string> log = ReadLines(run.DataFolder("E2EWatch") / "E2EWatch.log");
  EXPECT_EQ(WithPrefix(log, "[ Errors : 0 ,").size(), 1u);

  const std::optional<Image> before = ReadPng(run.Work() / "before.png");
  const std::optional<Image> after = ReadPng(run.Work() / "after.png");
  ASSERT_TRUE(before && after);
  EXPECT_TRUE(Near(before->At(136, 166), kRed, 8));
  EXPECT_TRUE(Near(before->At(28, 158), kYellow, 8));
  EXPECT_TRUE(Near(before->At(208, 158), kBlack, 8));
  EXPECT_TRUE(Near(after->At(136, 166), kGreen, 8));
  EXPECT_TRUE(Near(after->At(28, 158), kCyan, 8));
  // The scripts got the reload key, and the state they had kept going.
  EXPECT_TRUE(Near(after->At(208, 158), kWhite, 8));
}

TEST(Watch, AScriptErrorWaitsOnTheScreenAndTheNextGoodSaveResumes) {
  GameRun run(TestGame("watch"));
  const fs::path game = run.GameDir();
  const fs::path bundle = game / "data" / "AllLua.lua";
  const std::string good = Bundle(game);
  const fs::path log = run.DataFolder("E2EWatch") / "E2EWatch.log";
  Touch(game / "hold5");
  std::thread author([&] {
    if (!WaitForFile(game / "ready5")) return;
    // Frame 7 draws the picture and the square, then fails.
    SaveByRename(bundle,
                 Replaced(good, "  hold(frames)\n", "  hold(frames)\n  NoSuchFunction()\n"));
    Touch(game / "go5");
    // While the game stands still each pass of the host sleeps about a
    // frame, so the fix comes long before the last frame.
    if (!WaitFor([&] {
          return ReadText(log).value_or("").find("the game waits for the next save") !=
                 std::string::npos;
        }))
      return;
    SaveByRename(bundle, Replaced(good, "SQUARE = 0x0000FF", "SQUARE = 0x00FF00"));
  });
  constexpr int kLastFrame = 300;
  const RunResult result = run.Run(RunOptions({"-w", "--watch"}, kLastFrame)
                                       .Screenshot(9, "report.png")
                                       .Screenshot(kLastFrame, "resumed.png"));
  author.join();
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_NE(result.err.find("Script error; the game waits for the next save"), std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("attempt to call global 'NoSuchFunction' (a nil value)"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("]:   NoSuchFunction()"), std::string::npos) << result.err;
  const size_t error = result.err.find("Script error");
  EXPECT_NE(result.err.find("Reloaded the scripts", error), std::string::npos) << result.err;

  const std::optional<Image> report = ReadPng(run.Work() / "report.png");
  const std::optional<Image> resumed = ReadPng(run.Work() / "resumed.png");
  ASSERT_TRUE(report && resumed);
  // The frame that failed, darkened under the panel: the square is a dim
  // red where the report's letters leave it be.
  EXPECT_GT(ShareNear(*report, 120, 150, 32, {47, 0, 0, 255}, 20), 0.6);
  // The report's letters: the heading is light red, the lines white.
  int letters = 0;
  for (int y = 0; y < report->height; ++y)
    for (int x = 0; x < report->width; ++x) letters += Near(report->At(x, y), kWhite, 60);
  EXPECT_GT(letters, 300);
  EXPECT_GT(ShareNear(*report, 8, 8, 16, {255, 128, 128, 255}, 60), 0.05);

  EXPECT_GT(ShareNear(*resumed, 120, 150, 32, kGreen, 8), 0.99);
  EXPECT_TRUE(Near(resumed->At(28, 158), kYellow, 8));
  EXPECT_TRUE(Near(resumed->At(300, 20), kBlack, 8));
}

TEST(Watch, WithoutTheOptionAScriptErrorStillEndsTheGame) {
  GameRun run(TestGame("watch"));
  const fs::path bundle = run.GameDir() / "data" / "AllLua.lua";
  SaveByRename(bundle, Replaced(Bundle(run.GameDir()), "  hold(frames)\n", "  NoSuchFunction()\n"));
  const RunResult result = run.Run(RunOptions({"-w"}, kFrames));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("attempt to call global 'NoSuchFunction'"), std::string::npos);
  EXPECT_EQ(result.err.find("Watching"), std::string::npos);
}
