/*
 * Tests the framework around the game through the GameHost double, which fakes device, window,
 * sound, shell and files. Frames are driven one at a time while the device's cooperative level is
 * set, and the script calls, sound calls and log show the reaction. Further tests cover closing
 * and the orderly exit opening shortcut files, window placement, and start-up errors.
 */
#include "app/d3d_application.h"

#include <gtest/gtest.h>

#include "doubles/game_host.h"

namespace {

// The framework around the game: device checks before each frame, closing,
// placing the window and reporting start-up errors.
class FrameworkTest : public ::testing::Test {
 protected:
  // Reads Calls once after starting to discard the start-up calls, so each test sees only its own.
  void Start(const std::vector<std::string>& arguments = {}) {
    host.WriteBundle();
    ASSERT_EQ(host.Start(arguments), gfx::kOk);
    host.Calls();
  }
  TLogFile& GameLog() { return *LogEngine()->CurrentLog; }
  bool Placed(const std::string& call) {
    for (const std::string& c : host.window.calls)
      if (c == call) return true;
    return false;
  }

  GameHost host;
};

// While the device is lost no script call is made, an error is logged on every frame, and the
// sound is paused once with SoundPausedByLoss set.
TEST_F(FrameworkTest, ALostDeviceStopsTheFramesAndPausesTheSoundOnce) {
  Start();
  host.device().options.cooperativeLevel = gfx::kDeviceLost;
  const int32_t errors = GameLog().ErrorsCount;
  host.Frame();
  host.Frame();
  EXPECT_EQ(host.Calls(), "");
  EXPECT_EQ(GameLog().ErrorsCount, errors + 2);  // logged on every pass
  EXPECT_EQ(GameLog().LastMessage.Text, "D3DERR_DEVICELOST");
  EXPECT_EQ(host.sound.calls, (std::vector<std::string>{"Pause"}));
  EXPECT_TRUE(host.game().SoundPausedByLoss);
}

// After a loss, a not-reset device is rebuilt once and the scripts get the size through
// A_ChangeResolution; the sound starts again only two frames after the rebuild.
TEST_F(FrameworkTest, ADeviceNotResetIsBuiltAgainAndTheScriptsLearnTheSize) {
  Start();
  host.device().options.cooperativeLevel = gfx::kDeviceLost;
  host.Frame();
  const int devices = host.graphics.setup.devicesCreated;
  host.device().options.cooperativeLevel = gfx::kDeviceNotReset;
  host.Frame();
  EXPECT_NE(host.GameLog().find("D3DERR_DEVICENOTRESET"), std::string::npos);
  EXPECT_EQ(host.graphics.setup.devicesCreated, devices + 1);
  EXPECT_EQ(host.Calls(), "A_ChangeResolution(800,600,true)");
  EXPECT_EQ(host.sound.calls, (std::vector<std::string>{"Pause"}));  // not yet healthy

  host.Frame();
  EXPECT_EQ(host.Calls(), "A_Update(0)");
  host.Frame();
  EXPECT_EQ(host.sound.calls, (std::vector<std::string>{"Pause", "Start"}));
  EXPECT_FALSE(host.game().SoundPausedByLoss);
}

TEST_F(FrameworkTest, ARebuildThatFailsLeavesTheGameWaiting) {
  Start();
  host.device().options.cooperativeLevel = gfx::kDeviceNotReset;
  host.graphics.setup.failCreateDevice = true;
  // RenderStep returns 1 when the rebuild fails, and no script is called.
  EXPECT_EQ(host.game().RenderStep(), 1);
  EXPECT_EQ(host.Calls(), "");
}

TEST_F(FrameworkTest, NamedDeviceResultsAreLoggedByName) {
  Start();
  const struct {
    gfx::HResult code;
    const char* name;
  } cases[] = {{gfx::kNotAvailable, "D3DERR_NOTAVAILABLE"},
               {gfx::kOutOfVideoMemory, "D3DERR_OUTOFVIDEOMEMORY"},
               {gfx::kDriverInvalidCall, "D3DERR_DRIVERINVALIDCALL"}};
  // Each named cooperative-level result shows up in the log under its constant name.
  for (const auto& c : cases) {
    host.device().options.cooperativeLevel = c.code;
    host.Frame();
    EXPECT_NE(host.GameLog().find(c.name), std::string::npos) << c.name;
  }
}

TEST_F(FrameworkTest, ClosingOpensTheSurveyOnceAndEndsTheLoop) {
  Start();
  host.Write("survey.url", "[InternetShortcut]\r\nURL=https://example.org/survey\r\n");
  // The second close opens nothing more; the loop ends with a WM_QUIT of code 0 first in the
  // queue.
  host.Send(CloseMessage());
  host.Send(CloseMessage());
  EXPECT_EQ(host.shell.opened, (std::vector<std::string>{"survey.url"}));
  EXPECT_TRUE(host.form().SurveyShown);
  EXPECT_FALSE(host.game().Active);
  EXPECT_FALSE(host.game().m_bReady);
  ASSERT_FALSE(host.window.queue.empty());
  EXPECT_EQ(host.window.queue.front().message, WM_QUIT);
  EXPECT_EQ(host.window.queue.front().wParam, 0u);
}

TEST_F(FrameworkTest, ClosingWithoutASurveyFileOpensNothing) {
  Start();
  host.Send(CloseMessage());
  EXPECT_TRUE(host.shell.opened.empty());
  EXPECT_FALSE(host.form().SurveyShown);
}

TEST_F(FrameworkTest, TheOrderlyExitSavesThenOpensTheLinkAndTheSurveyNotShownYet) {
  Start();
  host.Write("survey.url", "x");
  host.Write("Link.url", "x");
  host.Send(CloseMessage());
  // FinishGame calls G_EndGame, opens Link.url, and opens the survey afterwards only while
  // SurveyShown is false; here the close had already opened it.
  FinishGame(host.form());
  EXPECT_EQ(host.Calls(), "G_EndGame()");
  EXPECT_EQ(host.shell.opened, (std::vector<std::string>{"survey.url", "Link.url"}));

  host.shell.opened.clear();
  host.form().SurveyShown = false;
  FinishGame(host.form());
  EXPECT_EQ(host.shell.opened, (std::vector<std::string>{"Link.url", "survey.url"}));
}

TEST_F(FrameworkTest, AFailingEndGameHookEndsWithCodeZero) {
  Start();
  host.Run("function G_EndGame() error('nothing saved') end");
  // An error in G_EndGame still ends the process with code 0, and its message reaches the output
  // the death test matches.
  EXPECT_EXIT(FinishGame(host.form()), ::testing::ExitedWithCode(0), "nothing saved");
}

TEST_F(FrameworkTest, FullScreenCoversTheScreen) {
  Start();
  EXPECT_TRUE(host.window.fullScreen);
  EXPECT_TRUE(Placed("SetFullScreen(1)"));
}

TEST_F(FrameworkTest, AWindowThatFitsIsCentredAtItsOwnSize) {
  Start({"-w"});
  EXPECT_FALSE(host.window.fullScreen);
  EXPECT_TRUE(Placed("PlaceWindow(560, 240, 800, 600)"));
}

TEST_F(FrameworkTest, AWindowTooTallForTheFreeScreenBecomesTheSmallWindowAtTheTop) {
  host.window.desktop = {1024, 640, 60, gfx::Format::X8R8G8B8};
  host.window.taskbar = {0, 600, 1024, 640};  // 600 free, not above the 600 of the window
  // The 600 free rows are not more than the window's 600, so the window shrinks to 794 x 568 and
  // sits at the top.
  Start({"-w"});
  EXPECT_TRUE(Placed("PlaceWindow(112, 0, 794, 568)"));
}

TEST_F(FrameworkTest, StartUpErrorsAreShownWithTheWindowTitle) {
  Start();
  host.window.calls.clear();
  // ShowError returns the code it was given and shows one message box titled with the window
  // title, logging the code's message.
  EXPECT_EQ(static_cast<uint32_t>(host.game().ShowError(0x8876017C, 1)), 0x8876017Cu);
  EXPECT_EQ(host.window.calls, (std::vector<std::string>{"ShowMessageBox(Quorvantix)"}));
  EXPECT_NE(host.GameLog().find("Not enough video memory."), std::string::npos);
}

TEST_F(FrameworkTest, WithoutAWindowStartUpFailsWithItsMessageAndTheGameStillEndsWithCodeZero) {
  host.WriteBundle();
  host.window.failCreateWindow = true;
  // Without a window RunGame still returns 0, after the creation attempt and a message box, with
  // both failure lines in the log.
  EXPECT_EQ(RunGame(HostOptions{}, {}, host.program, {}, nullptr, MainFormScriptClass()), 0);
  EXPECT_EQ(host.window.calls, (std::vector<std::string>{"CreateGameWindow(Quorvantix)",
                                                         "ShowMessageBox(Quorvantix)"}));
  EXPECT_NE(host.Log().find("Could not initialize Direct3D."), std::string::npos);
  EXPECT_NE(host.Log().find("This sample will now exit."), std::string::npos);
}

TEST_F(FrameworkTest, StartUpLogsThatTheGameIsReady) {
  Start();
  EXPECT_NE(host.GameLog().find("CD3DApplication.Create_ m_bReady:= True"), std::string::npos);
  EXPECT_EQ(host.window.calls.front(), "CreateGameWindow(Quorvantix)");
}

}  // namespace

// In full screen WM_SETCURSOR over the client area is handled with result 1 and leaves the cursor
// as it is; in a window the system cursor 0 is set.
TEST_F(FrameworkTest, TheCursorShapeStaysInFullScreenAndReturnsToTheArrowInAWindow) {
  const WindowMessage setCursor{WM_SETCURSOR, 0, static_cast<int32_t>(HTCLIENT)};
  Start();
  host.window.calls.clear();
  EXPECT_EQ(host.game().HandleWindowMessage(setCursor), 1);
  EXPECT_FALSE(Placed("SetSystemCursor(0)"));

  host.game().Windowed = true;
  host.game().HandleWindowMessage(setCursor);
  EXPECT_TRUE(Placed("SetSystemCursor(0)"));
}
