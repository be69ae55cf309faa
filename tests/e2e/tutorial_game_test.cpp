// The game that docs/tutorial.md builds runs as the tutorial says: the lamp
// switches on when clicked, the profile remembers it for the next start,
// and the run ends cleanly.

#include <gtest/gtest.h>

#include "e2e_harness.h"

using namespace e2e;

namespace {

constexpr int kTolerance = 6;
// Pixels of games/tutorial's room.png and objects.png (tools/make_assets.py).
const Rgba kWall{64, 80, 98, 255};
const Rgba kShadeLit{255, 226, 140, 255};
// The wall under the dark overlay of a switched-off lamp (alpha 150).
const Rgba kWallInTheDark{26, 33, 40, 255};

constexpr int kWallX = 600, kWallY = 20;
constexpr int kShadeX = 240, kShadeY = 218;

const char* const kProject = "QuorvantixTutorial";

void ExpectCleanRun(const GameRun& run, const RunResult& result) {
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const std::vector<std::string> log =
      ReadLines(run.DataFolder(kProject) / (std::string(kProject) + ".log"));
  ASSERT_FALSE(log.empty());
  for (const std::string& line : log) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
  EXPECT_EQ(WithPrefix(log, "[ Errors : 0 ,").size(), 1u);
}

void ExpectPixel(const Image& shot, int x, int y, const Rgba& colour, const char* what) {
  const Rgba seen = shot.At(x, y);
  EXPECT_TRUE(Near(seen, colour, kTolerance))
      << what << " at (" << x << ", " << y << "): " << seen.r << "," << seen.g << "," << seen.b;
}

}  // namespace

TEST(TutorialGame, ClickingTheLampLightsTheRoomAndIsRemembered) {
  GameRun run(ShippedGame("tutorial"));

  const RunResult first = run.Run(RunOptions({"-w"}, 12)
                                      .Input("3 move 240 218\n"
                                             "4 down 240 218\n"
                                             "4 up 240 218\n")
                                      .Screenshot(2, "dark.png")
                                      .Screenshot(10, "lit.png"));
  ExpectCleanRun(run, first);
  EXPECT_EQ(StoreValue(run.DataFolder(kProject) / "Profile.txt", "lamp"), "on");

  const std::optional<Image> dark = ReadPng(run.Work() / "dark.png");
  ASSERT_TRUE(dark.has_value());
  EXPECT_EQ(dark->width, 640);
  EXPECT_EQ(dark->height, 480);
  ExpectPixel(*dark, kWallX, kWallY, kWallInTheDark, "wall before the click");

  const std::optional<Image> lit = ReadPng(run.Work() / "lit.png");
  ASSERT_TRUE(lit.has_value());
  ExpectPixel(*lit, kWallX, kWallY, kWall, "wall after the click");
  ExpectPixel(*lit, kShadeX, kShadeY, kShadeLit, "lamp shade after the click");

  // The next start reads the profile: the lamp is on from the first frame.
  const RunResult second = run.Run(RunOptions({"-w"}, 4).Screenshot(2, "again.png"));
  ExpectCleanRun(run, second);
  const std::optional<Image> again = ReadPng(run.Work() / "again.png");
  ASSERT_TRUE(again.has_value());
  ExpectPixel(*again, kWallX, kWallY, kWall, "wall on the next start");
}
