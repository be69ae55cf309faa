// What the drawing game puts on the screen, read back from a screenshot at
// known pixels, and what its resource and hit-test calls answer.

#include <gtest/gtest.h>

#include <algorithm>

#include "e2e_harness.h"

using namespace e2e;

namespace {

constexpr int kTolerance = 8;
const Rgba kBlack{0, 0, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kYellow{255, 255, 0, 255};
const Rgba kMagenta{255, 0, 255, 255};

struct Probe {
  const char* what;
  int x, y;
  Rgba colour;
};

class DrawingGame : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    run_ = new GameRun(TestGame("drawing"));
    result_ = new RunResult(run_->Run(RunOptions({"-w"}, 4).Screenshot(3, "frame3.png")));
  }
  static void TearDownTestSuite() {
    delete result_;
    delete run_;
  }
  static std::vector<std::string> ProbeLines() {
    return ReadLines(run_->DataFolder("E2EDrawing") / "probe.txt");
  }

  static GameRun* run_;
  static RunResult* result_;
};

GameRun* DrawingGame::run_ = nullptr;
RunResult* DrawingGame::result_ = nullptr;

}  // namespace

TEST_F(DrawingGame, RunsWithoutErrors) {
  EXPECT_EQ(result_->exitCode, 0) << result_->err;
  EXPECT_EQ(result_->err, "");
  for (const std::string& line : ReadLines(run_->DataFolder("E2EDrawing") / "E2EDrawing.log"))
    EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
}

TEST_F(DrawingGame, ShapesLandOnTheirPixels) {
  const std::optional<Image> shot = ReadPng(run_->Work() / "frame3.png");
  ASSERT_TRUE(shot.has_value());
  ASSERT_EQ(shot->width, 320);
  ASSERT_EQ(shot->height, 240);

  const Probe probes[] = {
      {"background", 5, 5, kBlack},
      {"picture", 28, 28, kRed},
      {"right of the picture", 37, 28, kBlack},
      {"picture from a file named in other letter cases", 28, 68, kBlue},
      {"filled rectangle", 80, 40, kGreen},
      {"rectangle shifted by its group", 165, 115, kBlue},
      {"where it would be without the group", 15, 15, kBlack},
      {"picture doubled by its group", 44, 154, kRed},
      {"picture doubled by its group, far corner", 70, 180, kRed},
      {"textured triangle", 215, 35, kYellow},
      {"beyond the triangle's long side", 290, 110, kBlack},
      {"tinted picture", 128, 158, kMagenta},
  };
  for (const Probe& p : probes) {
    const Rgba seen = shot->At(p.x, p.y);
    EXPECT_TRUE(Near(seen, p.colour, kTolerance))
        << p.what << " at (" << p.x << "," << p.y << "): " << seen.r << "," << seen.g << ","
        << seen.b;
  }

  // A one-pixel line may fall on either side of its exact row.
  int polygonRed = 0;
  for (int y = 158; y <= 162; ++y) polygonRed = std::max(polygonRed, shot->At(270, y).r);
  EXPECT_GT(polygonRed, 200) << "polygon edge";

  int brightest = 0;
  for (int y = 200; y < 230; ++y)
    for (int x = 10; x < 80; ++x) brightest = std::max(brightest, shot->At(x, y).g);
  EXPECT_GT(brightest, 200) << "text";
}

TEST_F(DrawingGame, HitTestsLookAtOpaquePixels) {
  const std::vector<std::string> lines = ProbeLines();
  const std::vector<std::string> expected = {
      "size ring 32 32",
      // radius 0 at the transparent centre, on the ring; the default radius
      // reaches the ring from the centre; 10 pixels left of a solid picture
      // is still within the radius, 11 is not.
      "inside centre0=false ring0=true centre=true left10=true left11=false",
  };
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 2), expected);
}

TEST_F(DrawingGame, SoundFoundUnderAPathInOtherLetterCases) {
  const std::vector<std::string> lines = WithPrefix(ProbeLines(), "sound ");
  ASSERT_EQ(lines.size(), 1u) << "LoadSound is not registered";
  EXPECT_EQ(lines[0], "sound handle=true duration=250");
}
