/*
 * Tests the display services: a case table for reading the resolution arguments, then a fixture
 * that starts a full game host and drives SetSystemResolution, the window-mode switch and the
 * cursor calls through Lua. The fixture's Start writes a bundle whose A_Init only creates the data
 * folder, starts the host with the given command-line arguments and drains the recorded callbacks.
 * Later host.Calls() checks therefore see only what the test itself caused. Files a test needs,
 * such as textures or GameParams.txt, must be written before Start. host.window.calls accumulates
 * across calls and is cleared wherever a test checks only its own window calls.
 */
#include "services/display_services.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "doubles/game_host.h"
#include "services_fixture.h"

namespace {

using ResolutionArgumentsTest = ServicesTest;

// The window size is replaced only when all four arguments are present; with two or three it stays
// 1024x768. The fourth case shows that the count decides this, not the values: '1280' is
// converted, 720.4 is cut to 720, and nil becomes a window width of 0. Empty input gives 0x0 with
// the default window.
TEST_F(ResolutionArgumentsTest, OnlyBothWindowArgumentsReplaceTheDefaultWindow) {
  struct Case {
    const char* arguments;
    int32_t width, height, windowWidth, windowHeight;
  };
  const Case cases[] = {
      {"800, 600", 800, 600, 1024, 768},
      {"800, 600, 640", 800, 600, 1024, 768},
      {"800, 600, 640, 480", 800, 600, 640, 480},
      {"'1280', 720.4, nil, 480", 1280, 720, 0, 480},
      {"", 0, 0, 1024, 768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // The arguments are pushed as Lua values on the fixture's state and read back from that stack.
    PushArguments(c.arguments);
    const ResolutionRequest request = ReadResolutionRequest(L());
    EXPECT_EQ(request.width, c.width);
    EXPECT_EQ(request.height, c.height);
    EXPECT_EQ(request.windowWidth, c.windowWidth);
    EXPECT_EQ(request.windowHeight, c.windowHeight);
  }
}

// Resolution, window mode and cursor functions on a started game whose
// A_Init only opens its data folder; the tests set the resolution.
class DisplayTest : public ::testing::Test {
 protected:
  // host.Calls() is called here only to discard the callbacks made during start-up.
  void Start(const std::vector<std::string>& arguments = {}) {
    host.WriteBundle("function A_Init() CreateAppDataFolder('HostGame') end\n");
    ASSERT_EQ(host.Start(arguments), gfx::kOk);
    host.Calls();
  }
  bool Logged(const std::string& text) { return host.GameLog().find(text) != std::string::npos; }
  bool WindowCalled(const std::string& call) {
    return std::find(host.window.calls.begin(), host.window.calls.end(), call) !=
           host.window.calls.end();
  }

  GameHost host;
};

// With -w the game starts windowed; the host's display double reports a 1920x1080 desktop.
TEST_F(DisplayTest, TheDesktopAndTheWindowSize) {
  Start({"-w"});
  EXPECT_EQ(
      host.Eval("select(1, GetSystemResolution()) .. 'x' .. select(2, GetSystemResolution())"),
      "1920x1080");
  EXPECT_EQ(host.Eval("select(1, GetWindowSize()) .. 'x' .. select(2, GetWindowSize())"),
            "1280x1024");  // the engine of the start-up
}

// Each call returns true plus the window size, 1024x768. The asked 800 goes only to the
// full-screen design size, while the windowed design width follows the window (1024).
TEST_F(DisplayTest, FewerThanFourArgumentsMeanA1024By768Window) {
  Start({"-w"});
  for (const char* call : {"SetSystemResolution(800, 600)", "SetSystemResolution(800, 600, 640)"}) {
    host.Run(std::string("r = {") + call + "}");
    EXPECT_EQ(host.Eval("tostring(r[1]) .. ' ' .. r[2] .. 'x' .. r[3]"), "true 1024x768") << call;
    EXPECT_EQ(host.engine().WindowedSize.width, 1024);
    EXPECT_EQ(host.engine().WindowedSize.height, 768);
    EXPECT_EQ(host.engine().FullScreenDesignSize.width, 800);
    EXPECT_EQ(host.engine().WindowedDesignSize.width, 1024);
  }
  EXPECT_TRUE(
      Logged("SetSystemResolution width=800 height=600 FullScreenMode=0 WSizeWidth=1024 "
             "WSizeHeight=768"));
}

// The bracketed argument sets only the form's window position; the size still comes from the last
// two SetSystemResolution arguments.
TEST_F(DisplayTest, TheWindowPositionDoesNotSizeTheWindow) {
  Start({"-w", "[100,50]"});
  host.Run("SetSystemResolution(800, 600, 1024, 768)");
  EXPECT_EQ(host.form().WindowX, 100);
  EXPECT_EQ(host.form().WindowY, 50);
  EXPECT_EQ(host.engine().WindowedSize.width, 1024);
  EXPECT_EQ(host.engine().WindowedSize.height, 768);
}

// Without -w the game is full screen. The display accepts 1024x768 directly, so the back buffer
// takes that size and no design-size fallback is used.
TEST_F(DisplayTest, AFullScreenModeTheDisplayHasIsUsedAsIs) {
  Start();
  host.Run("r = {SetSystemResolution(1024, 768)}");
  EXPECT_EQ(host.Eval("tostring(r[1]) .. ' ' .. r[2] .. 'x' .. r[3]"), "true 1024x768");
  TZunSurfaceEngine3D& engine = host.engine();
  EXPECT_TRUE(engine.FullScreen);
  EXPECT_TRUE(engine.ForceLinearFilter);  // not the desktop size
  EXPECT_FALSE(engine.UseFullScreenDesignSize);
  ASSERT_NE(engine.Device, nullptr);
  EXPECT_TRUE(Logged("d3ddm.Format=X8R8G8B8"));
  EXPECT_TRUE(WindowCalled("SetBackBufferSize(1024, 768)"));
}

TEST_F(DisplayTest, TheDesktopSizeNeedsNoLinearFilter) {
  Start();
  host.Run("SetSystemResolution(1920, 1080)");
  EXPECT_FALSE(host.engine().ForceLinearFilter);
}

// The display double refuses 1000x700, yet the call still succeeds. The device is made at the 1920
// desktop width, the design sizes keep 1000x700, and the horizontal ratio becomes 1000/1920, about
// 0.52.
TEST_F(DisplayTest, ASizeTheDisplayRefusesFallsBackToTheDesktopScaled) {
  Start();
  host.Run("r = {SetSystemResolution(1000, 700)}");
  TZunSurfaceEngine3D& engine = host.engine();
  EXPECT_EQ(host.Eval("tostring(r[1])"), "true");  // the fallback's outcome
  ASSERT_NE(engine.Device, nullptr);
  EXPECT_TRUE(engine.UseFullScreenDesignSize);
  EXPECT_TRUE(engine.ForceLinearFilter);
  EXPECT_EQ(engine.FullScreenDesignSize.width, 1000);
  EXPECT_EQ(engine.FullScreenDesignSize.height, 700);
  EXPECT_EQ(engine.WindowedDesignSize.width, 1000);
  EXPECT_EQ(engine.FullScreenSize.width, 1920);
  // The projection keeps the asked size on the desktop-sized device.
  EXPECT_DOUBLE_EQ(engine.ScreenRatioX, 1000.0 / 1920.0);
}

// The failure is switched on after Start, so only the resolution change fails to create a device.
TEST_F(DisplayTest, ADeviceThatCannotBeMadeAtAllReportsFailure) {
  Start();
  host.graphics.setup.failCreateDevice = true;
  host.Run("r = {SetSystemResolution(1024, 768)}");
  EXPECT_EQ(host.Eval("tostring(r[1])"), "false");
  EXPECT_EQ(host.engine().Device, nullptr);
  host.Frame();  // the frame loop copes without a device
}

// Exactly two textures after the engine is rebuilt shows that each file is registered once, not
// twice.
TEST_F(DisplayTest, TheTextureFilesAreRegisteredAgainWithTheNewEngine) {
  host.Write("Textures/one.png", TestPngBytes(8, 8));
  host.Write("Textures/two.png", TestPngBytes(4, 4));
  Start();
  host.Run("SetSystemResolution(800, 600)");
  EXPECT_GE(host.engine().FindTexture("one.png"), 0);
  EXPECT_GE(host.engine().FindTexture("two.png"), 0);
  EXPECT_EQ(host.engine().Textures.size(), 2u);
}

// Surfaces are created by hand on the rebuilt engine. Then kept.png and other.png are written and
// the texture list is loaded again. Afterwards kept's surface points to the new index of kept.png,
// while gone's surface has index -1 because no gone.png remains in the new list.
TEST_F(DisplayTest, SurfacesFollowTheirTexturesWhenTheListIsRegisteredAgain) {
  host.Write("data/Textures/kept.png", TestPngBytes(16, 16));
  host.Write("data/Textures/gone.png", TestPngBytes(16, 16));
  Start();
  host.Run("SetSystemResolution(800, 600)");
  TZunSurfaceEngine3D& engine = host.engine();
  for (const char* texture : {"gone.png", "kept.png"})
    engine.CreateSufaceFromTexture(std::string("s_") + texture, texture, gfx::Rect{0, 0, 8, 8},
                                   true, false, gfx::Format::Unknown, false);
  host.Write("Textures/kept.png", TestPngBytes(16, 16));
  host.Write("Textures/other.png", TestPngBytes(2, 2));
  host.Run("LoadAllTextures()");

  const TZunSurface& kept = engine.Surfaces[static_cast<size_t>(engine.FindSurface("s_kept.png"))];
  const TZunSurface& gone = engine.Surfaces[static_cast<size_t>(engine.FindSurface("s_gone.png"))];
  EXPECT_EQ(kept.TextureIndex, engine.FindTexture("kept.png"));
  EXPECT_EQ(gone.TextureIndex, -1);
  // Hit tests and draws of either surface stay within the new list.
  EXPECT_EQ(host.Eval("InsidePicture('s_gone.png', 0, 0, 1, 1)"), "false");
  // The result is not checked; the hit test on the kept surface must only run without error.
  host.Eval("InsidePicture('s_kept.png', 0, 0, 1, 1)");
  host.Run(
      "function A_Update() DrawPicture('src', 's_kept.png') DrawPicture('src', 's_gone.png') end");
  // With debug info on, the frame's draws also mark the textures they use; the kept texture must
  // end up loaded.
  host.form().ShowDebugInfo = true;
  host.Frame();
  EXPECT_TRUE(engine.Textures[static_cast<size_t>(kept.TextureIndex)].Loaded);
}

TEST_F(DisplayTest, SwitchingTheWindowModeTwiceComesBack) {
  // The params file starts with Fullscreen=true and is written before Start so the game reads it.
  host.Write("../appdata/Tessarine/HostGame/GameParams.txt", "Music=3\r\nFullscreen=true\r\n");
  Start();
  host.Run("SetSystemResolution(800, 600, 1024, 768)");
  // Only the window calls made by the switch are checked below.
  host.window.calls.clear();
  const std::string params = host.DataFolder() + "GameParams.txt";

  // The first switch goes windowed. Only the Fullscreen line is rewritten, keeping the other lines
  // and CRLF. The callback gets the 1024x768 window size, and the window is centred on the
  // 1920x1080 desktop: (1920-1024)/2 = 448 and (1080-768)/2 = 156.
  host.Run("AppChangeWindowMode()");
  EXPECT_EQ(host.form().FullScreenMode, 0);
  EXPECT_FALSE(host.engine().FullScreen);
  EXPECT_TRUE(host.game().Windowed);
  EXPECT_EQ(GameHost::ReadNative(params), "Music=3\r\nFullscreen=false\r\n");
  EXPECT_TRUE(Logged("ChangeWindowMode ZunSurfaceEngine3D.FullScreen=false"));
  EXPECT_TRUE(Logged("ChangeWindowMode d3ddm.Format="));
  EXPECT_EQ(host.Calls(), "A_ChangeResolution(1024,768,true)");
  EXPECT_FALSE(host.window.fullScreen);
  EXPECT_TRUE(WindowCalled("PlaceWindow(448, 156, 1024, 768)"));

  // The second switch restores full screen, the file's Fullscreen=true and the 800x600 size.
  host.Run("AppChangeWindowMode()");
  EXPECT_EQ(host.form().FullScreenMode, 1);
  EXPECT_TRUE(host.engine().FullScreen);
  EXPECT_FALSE(host.game().Windowed);
  EXPECT_EQ(GameHost::ReadNative(params), "Music=3\r\nFullscreen=true\r\n");
  EXPECT_EQ(host.Calls(), "A_ChangeResolution(800,600,true)");
  EXPECT_TRUE(host.window.fullScreen);
}

// Without a Fullscreen key the switch adds none and leaves the file byte for byte as it was.
TEST_F(DisplayTest, WithoutTheFullscreenKeyTheParametersAreSavedUnchanged) {
  host.Write("../appdata/Tessarine/HostGame/GameParams.txt", "Music=3\r\n");
  Start();
  host.Run("SetSystemResolution(800, 600)");
  host.Run("AppChangeWindowMode()");
  EXPECT_EQ(GameHost::ReadNative(host.DataFolder() + "GameParams.txt"), "Music=3\r\n");
}

// EXPECT_EXIT runs the switch in a child process. An error raised in A_ChangeResolution must end
// that process with code 0, and its output must contain the Lua error text.
TEST_F(DisplayTest, AFailingResolutionCallbackEndsTheGameWithCodeZero) {
  Start();
  host.Run("SetSystemResolution(800, 600)");
  host.Run("function A_ChangeResolution() error('cannot resize') end");
  EXPECT_EXIT(host.Run("AppChangeWindowMode()"), ::testing::ExitedWithCode(0), "cannot resize");
}

// Names are matched case-sensitively: "Hand" and "up" fall back to Arrow, as do the empty string
// and any unlisted name. Each SetCursor must make exactly one window call carrying the cursor's
// enum value. AppChangeCustomCursor makes no window call at all.
TEST_F(DisplayTest, CursorNamesAreMatchedExactly) {
  Start();
  struct Case {
    const char* name;
    SystemCursor cursor;
  };
  const Case cases[] = {
      {"finger", SystemCursor::Hand},
      {"gears", SystemCursor::Hand},
      {"hand", SystemCursor::Hand},
      {"Hand", SystemCursor::Arrow},
      {"FR", SystemCursor::UpArrow},
      {"FL", SystemCursor::UpArrow},
      {"Forward", SystemCursor::UpArrow},
      {"Back", SystemCursor::UpArrow},
      {"Down", SystemCursor::UpArrow},
      {"L", SystemCursor::UpArrow},
      {"R", SystemCursor::UpArrow},
      {"Up", SystemCursor::UpArrow},
      {"up", SystemCursor::Arrow},
      {"lupa", SystemCursor::Help},
      {"cloud", SystemCursor::Help},
      {"memoryBack", SystemCursor::WaitArrow},
      {"memoryReturn", SystemCursor::WaitArrow},
      {"", SystemCursor::Arrow},
      {"arrow", SystemCursor::Arrow},
  };
  for (const Case& c : cases) {
    host.window.calls.clear();
    host.Run(std::string("SetCursor('") + c.name + "')");
    EXPECT_EQ(host.window.calls,
              (std::vector<std::string>{"SetSystemCursor(" +
                                        std::to_string(static_cast<int>(c.cursor)) + ")"}))
        << c.name;
  }
  host.window.calls.clear();
  host.Run("AppChangeCustomCursor()");
  EXPECT_TRUE(host.window.calls.empty());
}

}  // namespace
