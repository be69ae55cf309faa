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

TEST_F(InputRoutingTest, FullScreenPositionsScaleByTheScreenRatio) {
  StartWith({}, "1024, 768");  // full screen on the 1920 x 1080 desktop
  ASSERT_TRUE(host.engine().FullScreen);
  EXPECT_EQ(Typed({MouseMessage(WM_MOUSEMOVE, 960, 540)}), "A_MouseMove(0,0,512,384)");
  EXPECT_EQ(Typed({MouseMessage(WM_MOUSEMOVE, 1920, 1080)}), "A_MouseMove(512,384,1024,768)");
  EXPECT_EQ(host.game().LastMouseX, 1920);
  EXPECT_EQ(host.game().LastMouseY, 1080);
  EXPECT_EQ(Typed({MouseMessage(WM_LBUTTONDOWN, 480, 270, MK_LBUTTON),
                   MouseMessage(WM_LBUTTONUP, 480, 270)}),
            "A_MouseDown(256,192) A_MouseUp(256,192)");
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
