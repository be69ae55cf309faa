/*
 * Tests for one frame of the game loop, read from the recording device's calls and draws, the
 * script callbacks and the game log. They cover the clear, border and scene order of a frame,
 * loading time that does not count as game time, the once-a-second rate measure, and the debug
 * overlay's texts. SetUp also clears the device's calls, so the draws and scene calls a test sees
 * belong to the frames it ran.
 */
#include "app/frame_loop.h"

#include <gtest/gtest.h>

#include "doubles/game_host.h"

namespace {

using Position = std::array<float, 2>;

// One frame of the game: what reaches the device, the scripts and the log.
class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.WriteBundle();
    ASSERT_EQ(host.Start(), gfx::kOk);
    host.Calls();
    host.device().ClearCalls();
  }
  // Sets the fake tick, runs one frame and returns the callbacks that frame made, so the game time
  // can be read from them.
  std::string FrameAt(uint32_t tick) {
    host.clock.tick = tick;
    host.Frame();
    return host.Calls();
  }
  // The calls of the device that frame a scene, in order.
  std::vector<std::string> SceneCalls() const {
    std::vector<std::string> out;
    for (const std::string& call : host_device().calls)
      if (call.rfind("Clear", 0) == 0 || call == "BeginScene" || call == "EndScene" ||
          call == "Present" || call.rfind("DrawText", 0) == 0)
        out.push_back(call);
    return out;
  }
  const RecordingDevice& host_device() const { return *host.graphics.setup.device; }
  // The overlay's texts, without the frame around them.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const std::string& call : SceneCalls())
      if (call.rfind("DrawText", 0) == 0) out.push_back(call);
    return out;
  }

  GameHost host;
};

// Six draws are expected in order. First a black triangle fan over 0..1366 by 0..1024, then four
// black line strips tracing the 800 x 600 border, then the script's own line last.
TEST_F(FrameLoopTest, AFrameClearsToBlueDrawsTheBorderThenTheGameAndPresents) {
  host.Run("function A_Update() DrawLine(10, 20, 30, 40, 255, 0) end");
  FrameAt(5000);
  EXPECT_EQ(SceneCalls(), (std::vector<std::string>{"Clear(3, 0xFF0000FF)", "BeginScene",
                                                    "EndScene", "Present"}));
  const std::vector<RecordingDevice::Draw>& draws = host.device().draws;
  ASSERT_EQ(draws.size(), 6u);
  EXPECT_EQ(draws[0].type, gfx::PrimitiveType::TriangleFan);
  EXPECT_EQ(draws[0].WorldPositions(),
            (std::vector<Position>{{0, 0}, {1366, 0}, {1366, 1024}, {0, 1024}}));
  EXPECT_EQ(draws[0].vertices[0].diffuse, 0xFF000000u);
  const std::vector<Position> border[] = {
      {{0, 0}, {0, 600}}, {{0, 0}, {800, 0}}, {{800, 0}, {800, 600}}, {{0, 600}, {800, 600}}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(draws[i + 1].type, gfx::PrimitiveType::LineStrip);
    EXPECT_EQ(draws[i + 1].WorldPositions(), border[i]) << i;
    EXPECT_EQ(draws[i + 1].vertices[0].diffuse, 0xFF000000u);
  }
  EXPECT_EQ(draws[5].WorldPositions(), (std::vector<Position>{{10, 20}, {30, 40}}));
}

// Loading runs from the frame at 7000 to the one at 10000, and those 3000 ms are left out of game
// time. So 10000 gives 10000 - 5000 - 3000 = 2000, which is the game time at the first loading
// frame. A_Loading's first argument keeps counting from 5000 the whole time.
TEST_F(FrameLoopTest, LoadingShowsProgressAndItsTimeIsNoGameTime) {
  EXPECT_EQ(FrameAt(6000), "A_Update(1000)");
  host.form().Loading = true;
  EXPECT_EQ(FrameAt(7000), "A_Loading(2000,0)");
  host.form().LoadingProgress = 50;
  EXPECT_EQ(FrameAt(9000), "A_Loading(4000,50)");
  host.form().Loading = false;
  EXPECT_EQ(FrameAt(10000), "A_Update(2000)");  // on from where loading began
  EXPECT_EQ(FrameAt(10250), "A_Update(2250)");
}

// The script records w minus t. Both times move by the same 2000 between the frames, so the
// difference stays equal to the timing offset.
TEST_F(FrameLoopTest, ScriptsSeeTheWallClockAlongsideTheGameTime) {
  host.Run("function A_Update(t, w) record('A_Update', w - t) end");
  const std::string first = FrameAt(6000);
  EXPECT_EQ(FrameAt(8000), first);  // both advance together
  EXPECT_EQ(first, "A_Update(" + std::to_string(Timing().EpochOffsetMs) + ")");
}

// Each refusal is logged with the game time, which is 100 at tick 5100. No script callback runs in
// either case.
TEST_F(FrameLoopTest, WithoutADeviceOrWhenNotActiveTheFrameIsOnlyLogged) {
  host.form().FActive = false;
  host.form().Draw();
  EXPECT_NE(host.GameLog().find("TMainForm.Draw not FActive 0"), std::string::npos);
  host.form().FActive = true;
  host.engine().Device.reset();
  host.clock.tick = 5100;
  host.form().Draw();
  EXPECT_NE(host.GameLog().find("TMainForm.Draw g_pd3dDevice = nil 100"), std::string::npos);
  EXPECT_EQ(host.Calls(), "");
}

// Frames every 10 ms from 5000 to 6010 make 102 frames. The measure is taken when more than 1000
// ms have passed, giving 102 / 1010 * 1000, about 100.99. The frame count then resets to 0.
TEST_F(FrameLoopTest, TheRateIsMeasuredOncePerSecond) {
  host.form().ShowTitleTime = 1;
  for (uint32_t tick = 5000; tick <= 6010; tick += 10) FrameAt(tick);
  // The rate is taken at the 102nd frame, the first more than 1000 ms on.
  EXPECT_DOUBLE_EQ(FrameRates().FPS, 102.0 / 1010.0 * 1000.0);
  EXPECT_DOUBLE_EQ(host.form().FPSMax, FrameRates().FPS);
  EXPECT_EQ(FrameRates().FrameCount, 0u);
}

// The rate is still measured over these frames, but FPSMax is left at zero.
TEST_F(FrameLoopTest, ThePeakRateStaysZeroWhenNoPictureWasDrawn) {
  for (uint32_t tick = 5000; tick <= 7000; tick += 10) FrameAt(tick);
  EXPECT_GT(FrameRates().FPS, 0.0);
  EXPECT_EQ(host.form().FPSMax, 0.0);
}

// The size and rate lines are drawn twice: first in black offset by one pixel as a shadow, then in
// white. The texture summary at y 90 and the mouse line at y 50 are drawn once.
TEST_F(FrameLoopTest, TheOverlayShowsSizesRateAndMouse) {
  host.form().ShowDebugInfo = true;
  host.form().MouseX = 12;
  host.form().MouseY = 34;
  FrameAt(5000);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "DrawText(font1, 0 0 0.00, 10, 90, 0xFFFFFFFF)",
                         "DrawText(font1, Screen=(1920, 1080) (800, 600) (800, 600), 11, 11, "
                         "0xFF000000)",
                         "DrawText(font1, Screen=(1920, 1080) (800, 600) (800, 600), 10, 10, "
                         "0xFFFFFFFF)",
                         "DrawText(font1, FPS=0.00 FPSMax=0.00, 11, 31, 0xFF000000)",
                         "DrawText(font1, FPS=0.00 FPSMax=0.00, 10, 30, 0xFFFFFFFF)",
                         "DrawText(font1, (12,34) (0,0) , 10, 50, 0xFFFFFFFF)"}));
  host.form().ShowDebugInfo = false;
  host.device().ClearCalls();
  FrameAt(5010);
  EXPECT_TRUE(Texts().empty());
}

// The final DrawPicture reuses s1, so it is listed once and six names appear. Five fit on the row
// at y 90, the sixth starts the row at y 110, and the count and byte total follow at y 130.
TEST_F(FrameLoopTest, TheOverlayListsTheUsedTexturesFiveToARow) {
  std::string draws;
  for (int i = 1; i <= 6; ++i) {
    const std::string n = std::to_string(i);
    host.Write("data/Textures/t" + n + ".png", TestPngBytes(10 * i, 2));
    host.engine().CreateSufaceFromTexture("s" + n, "t" + n + ".png", gfx::Rect{0, 0, 1, 1}, true,
                                          false, gfx::Format::Unknown, false);
    draws += "DrawPicture('src', 's" + n + "', 'x', 0, 'y', 0) ";
  }
  host.Run("function A_Update() " + draws + "DrawPicture('src', 's1') end");
  host.form().ShowDebugInfo = true;
  host.device().ClearCalls();
  FrameAt(5000);
  const std::vector<std::string> texts = Texts();
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0],
            "DrawText(font1, t1.png[10,2] t2.png[20,2] t3.png[30,2] t4.png[40,2] t5.png[50,2] , "
            "10, 90, 0xFFFFFFFF)");
  EXPECT_EQ(texts[1], "DrawText(font1, t6.png[60,2] , 10, 110, 0xFFFFFFFF)");
  // 6 textures of 2 rows, 10 to 60 wide, 4 bytes a pixel: 1680 bytes.
  EXPECT_EQ(texts[2], "DrawText(font1, 6 1680 0.00, 10, 130, 0xFFFFFFFF)");
}

}  // namespace
