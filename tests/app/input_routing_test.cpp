#include <gtest/gtest.h>

#include <filesystem>

#include "doubles/game_host.h"

namespace {

// Window messages in, script callbacks out: the whole road through
// CD3DGame::HandleWindowMessage, the form's handlers and the script host.
class InputRoutingTest : public ::testing::Test {
 protected:
  // Starts the game with a resolution and window size of its own.
  void StartWith(const std::vector<std::string>& arguments, const std::string& resolution) {
    host.WriteBundle("function A_Init() CreateAppDataFolder('HostGame') SetSystemResolution(" +
                     resolution + ") end\n");
    ASSERT_EQ(host.Start(arguments), gfx::kOk);
    host.Calls();
  }
  void Start() { StartWith({}, "800, 600, 800, 600"); }
  std::string Typed(std::initializer_list<WindowMessage> messages) {
    host.Send(messages);
    return host.Calls();
  }

  GameHost host;
};

// Full screen on a 1920 x 1080 desktop plays the game's mode: the device's
// back buffer has the game's size and the window shows it letterboxed, one
// scale on both axes, with bars left and right. A click anywhere on the
// desktop reaches the scripts as the logical point the device drew there.
TEST(FullScreenInput, LetterboxesTheGameAndMapsClicksToWhatIsDrawnThere) {
  struct Click {
    int32_t desktopX, desktopY, gameX, gameY;
  };
  struct Case {
    const char* resolution;
    int32_t width, height;
    Viewport shown;
    std::vector<Click> clicks;
  };
  const Case cases[] = {
      {"1024, 768",
       1024,
       768,
       {240, 0, 1440, 1080},
       {{240, 0, 0, 0},           // the picture's first pixel
        {960, 540, 512, 384},     // the middle
        {1679, 1079, 1023, 767},  // the last pixel
        {381, 71, 100, 50},       // where logical (100, 50) is drawn
        {100, 540, 0, 384},       // the left bar sticks to the left edge
        {1900, 1079, 1023, 767}}},
      {"800, 600",
       800,
       600,
       {240, 0, 1440, 1080},
       {{240, 0, 0, 0},
        {960, 540, 400, 300},
        {1679, 1079, 799, 599},
        {420, 90, 100, 50},
        {0, 0, 0, 0}}},
      {"1920, 1080", 1920, 1080, {0, 0, 1920, 1080}, {{960, 540, 960, 540}, {0, 1079, 0, 1079}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    GameHost host;
    host.WriteBundle("function A_Init() CreateAppDataFolder('HostGame') r = {SetSystemResolution(" +
                     std::string(c.resolution) + ")} end\n");
    ASSERT_EQ(host.Start(), gfx::kOk);
    ASSERT_TRUE(host.engine().FullScreen);
    ASSERT_TRUE(host.window.fullScreen);
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_EQ(host.Eval("tostring(r[1]) .. ' ' .. r[2] .. 'x' .. r[3]"), "true " + size);
    EXPECT_EQ(host.graphics.setup.calls.back(),
              "CreateDevice(0, " + size + ", X8R8G8B8, full screen)");
    EXPECT_EQ(host.window.backBuffer.width, c.width);
    EXPECT_EQ(host.window.backBuffer.height, c.height);
    const Viewport shown = host.window.Shown();
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(int64_t{shown.width} * c.height, int64_t{shown.height} * c.width);  // no stretch
    host.Calls();
    for (const Click& click : c.clicks) {
      const ScreenPoint at = host.window.Reported(click.desktopX, click.desktopY);
      host.Send({MouseMessage(WM_LBUTTONDOWN, at.x, at.y, MK_LBUTTON)});
      EXPECT_EQ(host.Calls(), "A_MouseDown(" + std::to_string(click.gameX) + "," +
                                  std::to_string(click.gameY) + ")")
          << click.desktopX << "," << click.desktopY;
    }
  }
}

// A size no mode plays falls back to a desktop-sized device with the
// projection keeping the asked size: nothing is letterboxed and positions
// scale by the ratio of the asked size to the desktop.
TEST_F(InputRoutingTest, FullScreenAtASizeNoModePlaysScalesByTheScreenRatio) {
  StartWith({}, "1000, 700");
  ASSERT_TRUE(host.engine().UseFullScreenDesignSize);
  EXPECT_EQ(host.window.Shown(), (Viewport{0, 0, 1920, 1080}));
  const ScreenPoint middle = host.window.Reported(960, 540);
  EXPECT_EQ(Typed({MouseMessage(WM_MOUSEMOVE, middle.x, middle.y)}), "A_MouseMove(0,0,500,350)");
  EXPECT_EQ(Typed({MouseMessage(WM_MOUSEMOVE, 1920, 1080)}), "A_MouseMove(500,350,1000,700)");
  EXPECT_EQ(host.game().LastMouseX, 1920);
  EXPECT_EQ(host.game().LastMouseY, 1080);
  EXPECT_EQ(Typed({MouseMessage(WM_LBUTTONDOWN, 480, 270, MK_LBUTTON),
                   MouseMessage(WM_LBUTTONUP, 480, 270)}),
            "A_MouseDown(250,175) A_MouseUp(250,175)");
}

TEST_F(InputRoutingTest, AWindowThatFitsTheFreeScreenMapsOneToOne) {
  host.window.desktop = {1920, 1200, 60, gfx::Format::X8R8G8B8};
  StartWith({"-w"}, "1280, 1024, 1280, 1024");
  ASSERT_FALSE(host.engine().FullScreen);
  EXPECT_EQ(Typed({MouseMessage(WM_LBUTTONDOWN, 100, 200)}), "A_MouseDown(100,200)");
  EXPECT_EQ(Typed({MouseMessage(WM_MOUSEMOVE, 1279, 1023)}), "A_MouseMove(0,0,1279,1023)");
}

TEST_F(InputRoutingTest, AWindowTallerThanTheFreeScreenMapsFromTheSmallWindow) {
  host.window.taskbar = {0, 1020, 1920, 1080};  // 60 pixels: 1020 free, not above 1024
  StartWith({"-w"}, "1280, 1024, 1280, 1024");
  EXPECT_EQ(Typed({MouseMessage(WM_LBUTTONDOWN, 397, 284)}), "A_MouseDown(640,512)");
  EXPECT_EQ(Typed({MouseMessage(WM_LBUTTONUP, 794, 568)}), "A_MouseUp(1280,1024)");
}

TEST_F(InputRoutingTest, OnlyTheLeftButtonReachesTheScripts) {
  Start();
  EXPECT_EQ(
      Typed({MouseMessage(WM_RBUTTONDOWN, 10, 10, MK_RBUTTON), MouseMessage(WM_RBUTTONUP, 10, 10),
             MouseMessage(WM_MBUTTONDOWN, 10, 10), MouseMessage(WM_MBUTTONUP, 10, 10)}),
      "");
}

TEST_F(InputRoutingTest, WhileLoadingClicksAreDroppedButMovesArrive) {
  host.window.desktop = {800, 600, 60, gfx::Format::X8R8G8B8};  // ratio 1
  Start();
  host.form().Loading = true;
  EXPECT_EQ(Typed({MouseMessage(WM_MOUSEMOVE, 5, 6), MouseMessage(WM_LBUTTONDOWN, 5, 6),
                   MouseMessage(WM_LBUTTONUP, 5, 6), MouseMessage(WM_MOUSEMOVE, 7, 8)}),
            "A_MouseMove(0,0,5,6) A_MouseMove(5,6,7,8)");
  EXPECT_EQ(host.form().MouseX, 7);
  EXPECT_EQ(host.form().MouseY, 8);
}

TEST_F(InputRoutingTest, KeysAndCharactersReachAKeyDown) {
  Start();
  struct Case {
    WindowMessage message;
    const char* calls;
  };
  const Case cases[] = {
      {CharMessage('a'), "A_KeyDown(0,97)"},
      {KeyDownMessage(VK_LEFT), "A_KeyDown(37,0)"},
      {KeyDownMessage(VK_BACK), "A_KeyDown(8,0)"},
      {KeyDownMessage(VK_RETURN), "A_KeyDown(13,0)"},
      {KeyDownMessage(VK_ESCAPE), "A_KeyDown(27,0)"},
      {KeyDownMessage(VK_END), "A_KeyDown(35,0)"},
      {KeyDownMessage(VK_DOWN), "A_KeyDown(40,0)"},
      {KeyDownMessage(VK_INSERT), "A_KeyDown(45,0)"},
      {KeyDownMessage(VK_DELETE), "A_KeyDown(46,0)"},
      // The codes of these characters equal the codes of the keys above;
      // as characters they are text and reach the scripts as such.
      {CharMessage('-'), "A_KeyDown(0,45)"},
      {CharMessage('.'), "A_KeyDown(0,46)"},
      {CharMessage('#'), "A_KeyDown(0,35)"},
      {CharMessage('$'), "A_KeyDown(0,36)"},
      {CharMessage('%'), "A_KeyDown(0,37)"},
      {CharMessage('&'), "A_KeyDown(0,38)"},
      {CharMessage('\''), "A_KeyDown(0,39)"},
      {CharMessage('('), "A_KeyDown(0,40)"},
      {CharMessage(0x00E9), "A_KeyDown(0,233)"},
      // Control characters whose keys already arrived as key codes.
      {CharMessage(8), ""},
      {CharMessage(13), ""},
      {CharMessage(27), ""},
      // Other keys come as characters, if at all.
      {KeyDownMessage(VK_A), ""},
      {KeyDownMessage(VK_F1 + 4), ""},
      {KeyUpMessage(VK_LEFT), ""},
      {SysKeyDownMessage(VK_A), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Typed({c.message}), c.calls) << c.message.message << " " << c.message.wParam;
  }
}

TEST_F(InputRoutingTest, ShiftInsertAndCtrlVPasteTheClipboardCharacterByCharacter) {
  Start();
  host.window.clipboard = "ab";
  EXPECT_EQ(Typed({KeyDownMessage(VK_SHIFT), KeyDownMessage(VK_INSERT)}),
            "A_KeyDown(0,97) A_KeyDown(0,98)");
  EXPECT_EQ(Typed({KeyUpMessage(VK_SHIFT), KeyDownMessage(VK_INSERT)}), "A_KeyDown(45,0)");
  EXPECT_EQ(Typed({CharMessage(0x16)}), "A_KeyDown(0,97) A_KeyDown(0,98)");
  host.window.clipboard = "\xC3\xA9\xF0\x9F\x98\x80";  // two UTF-16 units for the second
  EXPECT_EQ(Typed({CharMessage(0x16)}), "A_KeyDown(0,233) A_KeyDown(0,55357) A_KeyDown(0,56832)");
  host.window.clipboard.clear();
  EXPECT_EQ(Typed({CharMessage(0x16)}), "");
}

TEST_F(InputRoutingTest, DebugKeysNeedDebugMode) {
  Start();
  EXPECT_EQ(Typed({CharMessage('f')}), "A_KeyDown(0,102)");
  EXPECT_FALSE(host.form().ShowDebugInfo);
  Typed({CharMessage('g')});
  EXPECT_FALSE(host.Exists("Surfaces.txt"));

  host.form().DebugMode = true;
  EXPECT_EQ(Typed({CharMessage('f')}), "A_KeyDown(0,102)");
  EXPECT_TRUE(host.form().ShowDebugInfo);
  Typed({CharMessage('F')});
  EXPECT_FALSE(host.form().ShowDebugInfo);
  EXPECT_EQ(Typed({CharMessage('g')}), "A_KeyDown(0,103)");
  EXPECT_TRUE(host.Exists("Surfaces.txt"));
}

TEST_F(InputRoutingTest, AFailingKeyDownIsLoggedAndTheGameGoesOn) {
  Start();
  host.Run("function A_KeyDown() error('no keys today') end");
  host.Send(CharMessage('a'));
  EXPECT_NE(host.GameLog().find("no keys today"), std::string::npos);
  host.Send(MouseMessage(WM_MOUSEMOVE, 1, 1));
  EXPECT_NE(host.Calls(), "");
}

TEST_F(InputRoutingTest, AltEnterRunsTheOptionsConfirmation) {
  Start();
  EXPECT_EQ(Typed({SysKeyDownMessage(VK_RETURN)}), "A_WOptions_OK_MouseUp_fromCode()");
  EXPECT_EQ(Typed({KeyDownMessage(VK_RETURN)}), "A_KeyDown(13,0)");
}

TEST_F(InputRoutingTest, AltEnterDoesNothingOnADesktopAtMost600High) {
  host.window.desktop = {800, 600, 60, gfx::Format::X8R8G8B8};
  Start();
  EXPECT_EQ(Typed({SysKeyDownMessage(VK_RETURN)}), "");
}

TEST_F(InputRoutingTest, AFailingOptionsConfirmationEndsTheGameWithCodeZero) {
  Start();
  host.Run("function A_WOptions_OK_MouseUp_fromCode()\n  error('options broke')\nend");
  EXPECT_EXIT(host.Send(SysKeyDownMessage(VK_RETURN)), ::testing::ExitedWithCode(0),
              "options broke");
}

}  // namespace
