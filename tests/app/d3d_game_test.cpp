/*
 * Tests for the game object's pause and frame gate: window messages go in through host.Send and
 * the effects are read back from the form's pause fields, the game's flags, the sound double's
 * calls and the script callbacks of one frame. FrameAt moves the fake clock and runs one frame, so
 * game time can be checked against wall ticks around a pause. Game time is 0 at tick 5000, and a
 * pause's length is taken out of it.
 */
#include "app/d3d_game.h"

#include <gtest/gtest.h>

#include "doubles/game_host.h"

namespace {

// Activation, pausing and the frame gate of the game application object,
// driven by window messages as the window system delivers them.
class GamePauseTest : public ::testing::Test {
 protected:
  // Start must succeed before any test runs; the Calls drain after it means a test's first FrameAt
  // reports only that frame's callbacks, not those made at start-up.
  void SetUp() override {
    host.WriteBundle();
    ASSERT_EQ(host.Start(), gfx::kOk);
    host.Calls();
  }
  // One frame at the tick; the callbacks it made.
  std::string FrameAt(uint32_t tick) {
    host.clock.tick = tick;
    host.Frame();
    return host.Calls();
  }

  GameHost host;
};

TEST_F(GamePauseTest, StartUpLeavesTheGameReadyAndActive) {
  EXPECT_TRUE(host.game().m_bReady);
  EXPECT_TRUE(host.game().Active);
  EXPECT_FALSE(host.form().Paused);
  EXPECT_EQ(FrameAt(5000), "A_Update(0)");
}

// Worked trace: deactivating at tick 6000 stores PauseStart as game time 1000, and resuming at
// 9000 gives a pause of 3000. So tick 9000 maps to 9000 - 5000 - 3000 = 1000, and tick 9500 maps
// to 1500.
TEST_F(GamePauseTest, DeactivatingTheApplicationPausesAndTheGameTimeSkipsThePause) {
  EXPECT_EQ(FrameAt(6000), "A_Update(1000)");
  host.Send(ActivateAppMessage(false));
  EXPECT_TRUE(host.form().Paused);
  EXPECT_EQ(host.form().PauseStart, 1000u);
  EXPECT_EQ(FrameAt(7000), "");  // paused: no frame, no callback
  EXPECT_EQ(FrameAt(9000), "");
  host.Send(ActivateAppMessage(true));
  EXPECT_FALSE(host.form().Paused);
  EXPECT_EQ(host.form().LastPauseLength, 3000u);
  EXPECT_EQ(FrameAt(9000), "A_Update(1000)");
  EXPECT_EQ(FrameAt(9500), "A_Update(1500)");
  EXPECT_EQ(host.sound.calls, (std::vector<std::string>{"Pause", "Start"}));
}

// Minimising at 5200 and restoring at 8200 makes a 3000 pause, so tick 8300 gives 300. The several
// messages of each sequence still pause and start the sound only once.
TEST_F(GamePauseTest, MinimisingPausesAndRestoringResumes) {
  EXPECT_EQ(FrameAt(5200), "A_Update(200)");
  for (const WindowMessage& m : MinimizeMessages()) host.Send(m);
  EXPECT_TRUE(host.form().Paused);
  EXPECT_FALSE(host.game().Active);  // the message loop stops rendering
  host.clock.tick = 8200;
  for (const WindowMessage& m : RestoreMessages(800, 600)) host.Send(m);
  EXPECT_FALSE(host.form().Paused);
  EXPECT_TRUE(host.game().Active);
  EXPECT_EQ(FrameAt(8300), "A_Update(300)");
  EXPECT_EQ(host.sound.Count("Pause"), 1u);
  EXPECT_EQ(host.sound.Count("Start"), 1u);
}

// RunsInBackground makes a lost focus harmless, so the frame at 6000 still advances to 1000, while
// a minimise still pauses.
TEST_F(GamePauseTest, AGameRunningInTheBackgroundIgnoresTheFocusButNotMinimising) {
  host.game().RunsInBackground = true;
  host.Send(ActivateAppMessage(false));
  EXPECT_FALSE(host.form().Paused);
  EXPECT_EQ(FrameAt(6000), "A_Update(1000)");
  for (const WindowMessage& m : MinimizeMessages()) host.Send(m);
  EXPECT_TRUE(host.form().Paused);
  for (const WindowMessage& m : RestoreMessages(800, 600)) host.Send(m);
  EXPECT_FALSE(host.form().Paused);
}

// The minimise at 8000 lands on a pause that is already open, so PauseStart stays at 1000. The
// pause then runs from 6000 to the resume at 10000, which gives 4000, and tick 10000 maps to 10000
// - 5000 - 4000 = 1000.
TEST_F(GamePauseTest, ASecondPauseKeepsThePauseStartAndPausesSoundOnce) {
  host.clock.tick = 6000;
  host.Send(ActivateAppMessage(false));
  host.clock.tick = 8000;
  host.Send(MinimizeMessages()[0]);  // WM_ACTIVATE, minimised
  EXPECT_EQ(host.form().PauseStart, 1000u);
  host.clock.tick = 10000;
  host.Send(ActivateAppMessage(true));
  host.Send(ActivateAppMessage(true));  // a second resume changes nothing
  EXPECT_EQ(host.form().LastPauseLength, 4000u);
  EXPECT_EQ(FrameAt(10000), "A_Update(1000)");
  EXPECT_EQ(host.sound.calls, (std::vector<std::string>{"Pause", "Start"}));
}

// WM_ACTIVATE with WA_INACTIVE and a zero high word ends the pause that the lost focus began,
// because the window is still visible.
TEST_F(GamePauseTest, AnInactiveButVisibleWindowResumes) {
  host.Send(ActivateAppMessage(false));
  host.Send({WM_ACTIVATE, WA_INACTIVE, 0});  // high word 0: not minimised
  EXPECT_FALSE(host.form().Paused);
}

// In full screen no ShowCursor call is made. After switching to windowed, the pause shows the
// system cursor and the resume hides it again.
TEST_F(GamePauseTest, ThePauseShowsTheSystemCursorOnlyForAWindowedGameWithItsOwnCursor) {
  host.form().CustomCursor = true;
  host.window.calls.clear();
  host.Send(ActivateAppMessage(false));
  host.Send(ActivateAppMessage(true));
  EXPECT_TRUE(host.window.calls.empty());  // full screen

  host.form().FullScreenMode = 0;
  host.Send(ActivateAppMessage(false));
  host.Send(ActivateAppMessage(true));
  EXPECT_EQ(host.window.calls, (std::vector<std::string>{"ShowCursor(1)", "ShowCursor(0)"}));
}

// The four messages adjust a nesting count on m_bReady: every enter needs a matching exit before
// frames run again. They never touch the form's Paused flag.
TEST_F(GamePauseTest, SizeAndMenuLoopsPauseTheFramesAsOftenAsTheyNest) {
  constexpr uint32_t kEnterSizeMove = 0x0231, kExitSizeMove = 0x0232;
  constexpr uint32_t kEnterMenuLoop = 0x0211, kExitMenuLoop = 0x0212;
  host.Send({kEnterSizeMove, 0, 0});
  host.Send({kEnterMenuLoop, 0, 0});
  EXPECT_FALSE(host.game().m_bReady);
  host.Send({kExitMenuLoop, 0, 0});
  EXPECT_FALSE(host.game().m_bReady);  // two pauses need two resumes
  host.Send({kExitSizeMove, 0, 0});
  EXPECT_TRUE(host.game().m_bReady);
  EXPECT_FALSE(host.form().Paused);  // the frame gate is not the game's pause
}

// The queued messages leave one size-move pause open, so nothing renders before the first idle
// pass records its calls. The exit that pass posts opens the gate, and the next passes each see
// A_Update(0) because the clock stays at 5000. The close posted on the third pass ends the loop
// with 0.
TEST_F(GamePauseTest, TheMessageLoopRendersOnlyWhenTheQueueIsEmptyAndTheGameIsReady) {
  constexpr uint32_t kEnterSizeMove = 0x0231, kExitSizeMove = 0x0232;
  host.window.queue = {{kEnterSizeMove, 0, 0}, {kEnterSizeMove, 0, 0}, {kExitSizeMove, 0, 0}};
  int passes = 0;
  std::vector<std::string> frames;
  host.game().IdlePass = [&] {
    frames.push_back(host.Calls());
    if (++passes == 1) host.window.PostMessage({kExitSizeMove, 0, 0});
    if (passes == 3) host.window.PostMessage(CloseMessage());
  };
  EXPECT_EQ(host.game().RunMessageLoop(), 0);
  EXPECT_EQ(frames, (std::vector<std::string>{"", "A_Update(0)", "A_Update(0)"}));
}

}  // namespace
