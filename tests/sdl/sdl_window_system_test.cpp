/*
 * Exercises SdlWindowSystem against SDL's offscreen driver. A fixture creates the system, and each
 * test opens a window if it needs one. The tests check titles, placement, desktop modes,
 * clipboard, cursors, message boxes, the merged message queue, full-screen mouse mapping and
 * pixel-format conversion. GameWindow() is null until CreateGameWindow succeeds, and null again
 * after DestroyGameWindow.
 */
#include "platform/sdl/sdl_window_system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Every suite here runs on the offscreen driver (no display server).
class SdlWindowSystemTest : public testing::Test {
 protected:
  // Create reports why it failed through error; the driver check keeps every test off a real
  // display.
  void SetUp() override {
    std::string error;
    system_ = SdlWindowSystem::Create(error);
    ASSERT_NE(system_, nullptr) << error;
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
  }

  // The title holds non-ASCII UTF-8 bytes so the title checks see them pass through unchanged. An
  // ASSERT failure here only returns from this helper.
  void OpenWindow(int32_t width = 640, int32_t height = 480) {
    std::string error;
    GameWindowSpec wanted;
    wanted.title = "Game \xE2\x9C\x93";
    wanted.clientWidth = width;
    wanted.clientHeight = height;
    ASSERT_TRUE(system_->CreateGameWindow(wanted, error)) << error;
  }

  std::unique_ptr<SdlWindowSystem> system_;
};

TEST_F(SdlWindowSystemTest, CreatesTitlesAndPlacesARealWindow) {
  EXPECT_EQ(system_->GameWindow(), nullptr);
  OpenWindow();
  gfx::GameWindow* window = system_->GameWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->sdl, nullptr);
  EXPECT_TRUE(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_OPENGL);
  EXPECT_STREQ(SDL_GetWindowTitle(window->sdl), "Game \xE2\x9C\x93");

  system_->SetTitle("\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0");  // Cyrillic, UTF-8
  EXPECT_STREQ(SDL_GetWindowTitle(window->sdl), "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0");

  EXPECT_EQ(system_->ClientSize().width, 640);
  EXPECT_EQ(system_->ClientSize().height, 480);
  // PlaceWindow takes a position and a client size, and ClientSize reflects the new size at once.
  system_->PlaceWindow(10, 20, 320, 240);
  EXPECT_EQ(system_->ClientSize().width, 320);
  EXPECT_EQ(system_->ClientSize().height, 240);

  std::string error;
  // While a window is open, another request, here with an empty spec, fails and explains why.
  EXPECT_FALSE(system_->CreateGameWindow(GameWindowSpec{}, error));
  EXPECT_FALSE(error.empty());

  system_->DestroyGameWindow();
  EXPECT_EQ(system_->GameWindow(), nullptr);
}

TEST_F(SdlWindowSystemTest, ReportsTheDesktop) {
  const gfx::DisplayMode desktop = system_->DesktopMode();
  EXPECT_GT(desktop.width, 0u);
  EXPECT_GT(desktop.height, 0u);
  EXPECT_NE(desktop.format, gfx::Format::Unknown);
  const auto modes = system_->DisplayModes();
  ASSERT_FALSE(modes.empty());
  // The mode list leads with the desktop's own size.
  EXPECT_EQ(modes.front().width, desktop.width);
  EXPECT_EQ(modes.front().height, desktop.height);
  // Nothing covers the offscreen display.
  EXPECT_EQ(system_->TaskbarRect(), ScreenRect{});
}

TEST_F(SdlWindowSystemTest, ClipboardRoundTripsUtf8Text) {
  const std::string text = "h\xC3\xA9llo; $(x) \"q\"";
  // SetClipboardText reports whether the driver kept the text; setting the empty string checks
  // that clearing also round-trips.
  if (system_->SetClipboardText(text)) {
    EXPECT_EQ(system_->ClipboardText(), text);
    ASSERT_TRUE(system_->SetClipboardText(""));
    EXPECT_EQ(system_->ClipboardText(), "");
  } else {
    // A driver that keeps no clipboard reads back as an empty one.
    EXPECT_EQ(system_->ClipboardText(), "");
  }
}

TEST_F(SdlWindowSystemTest, CursorsAreToleratedWithoutACursorDriver) {
  OpenWindow();
  for (SystemCursor cursor : {SystemCursor::Arrow, SystemCursor::Hand, SystemCursor::UpArrow,
                              SystemCursor::Help, SystemCursor::WaitArrow}) {
    // The offscreen driver has no cursors, so every request reports false.
    EXPECT_FALSE(system_->SetSystemCursor(cursor));
    EXPECT_FALSE(system_->SetSystemCursor(cursor));  // asked again: still no crash
  }
  system_->ShowCursor(false);
  system_->ShowCursor(true);
}

TEST_F(SdlWindowSystemTest, MessageBoxSkippedWithoutADisplay) {
  OpenWindow();
  EXPECT_FALSE(system_->ShowMessageBox(MessageBoxKind::Error, "Title", "Text"));
}

TEST_F(SdlWindowSystemTest, QueuesPostedAndTranslatedMessagesInOrder) {
  OpenWindow();
  WindowMessage m;
  // PollMessage returns false once both queues are empty. Draining first makes the next message
  // one that this test caused.
  while (system_->PollMessage(m)) {
  }  // the window's own start-up events

  SDL_Event key{};
  key.key.type = SDL_KEYDOWN;
  key.key.windowID = SDL_GetWindowID(system_->GameWindow()->sdl);
  key.key.keysym.sym = SDLK_LEFT;
  key.key.keysym.scancode = SDL_SCANCODE_LEFT;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  system_->PostMessage(CharMessage('x'));

  ASSERT_TRUE(system_->PollMessage(m));
  EXPECT_EQ(m.message, WM_CHAR);  // already queued before SDL was asked
  // WaitMessage blocks until SDL delivers the pushed key, which arrives translated into
  // WM_KEYDOWN.
  ASSERT_TRUE(system_->WaitMessage(m));
  EXPECT_EQ(m.message, WM_KEYDOWN);
  EXPECT_EQ(m.wParam, VK_LEFT);

  // PostQuit queues WM_QUIT with the exit code in wParam, and nothing remains after it.
  system_->PostQuit(3);
  ASSERT_TRUE(system_->PollMessage(m));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(system_->PollMessage(m));
}

TEST_F(SdlWindowSystemTest, FullScreenLetterboxesMousePositions) {
  OpenWindow(800, 600);
  if (!system_->SetFullScreen(true)) GTEST_SKIP() << "driver refuses full screen";
  EXPECT_TRUE(system_->IsFullScreen());
  // Setting a back-buffer size turns on letterboxing. The test therefore recomputes the picture's
  // rectangle with LetterboxViewport and pushes a motion event at its centre.
  system_->SetBackBufferSize(400, 300);
  const ScreenSize client = system_->ClientSize();
  const Viewport shown = LetterboxViewport(client.width, client.height, 400, 300);

  WindowMessage m;
  while (system_->PollMessage(m)) {
  }
  SDL_Event motion{};
  motion.motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = SDL_GetWindowID(system_->GameWindow()->sdl);
  motion.motion.x = shown.x + shown.width / 2;
  motion.motion.y = shown.y + shown.height / 2;
  ASSERT_EQ(SDL_PushEvent(&motion), 1);
  // Other messages, such as WM_SETCURSOR and any size changes from going full screen, come first
  // and are skipped.
  do {
    ASSERT_TRUE(system_->PollMessage(m));
  } while (m.message != WM_MOUSEMOVE);
  // The middle of the picture, in the back buffer's pixels.
  EXPECT_EQ(LowWord(m.lParam), shown.width / 2 * 400 / shown.width);
  // The expected values repeat MapPoint's integer arithmetic: the offset is removed, then the
  // result is scaled by back-buffer size over picture size.
  EXPECT_EQ(HighWord(m.lParam), shown.height / 2 * 300 / shown.height);

  // Leaving full screen must succeed once entering did.
  EXPECT_TRUE(system_->SetFullScreen(false));
  EXPECT_FALSE(system_->IsFullScreen());
}

// Formats without a gfx equivalent, such as the palette format INDEX8, map to Unknown.
TEST(SdlFormats, MapToDeviceFormats) {
  EXPECT_EQ(FormatFromSdl(SDL_PIXELFORMAT_ARGB8888), gfx::Format::A8R8G8B8);
  EXPECT_EQ(FormatFromSdl(SDL_PIXELFORMAT_RGB888), gfx::Format::X8R8G8B8);
  EXPECT_EQ(FormatFromSdl(SDL_PIXELFORMAT_RGB565), gfx::Format::R5G6B5);
  EXPECT_EQ(FormatFromSdl(SDL_PIXELFORMAT_RGB555), gfx::Format::X1R5G5B5);
  EXPECT_EQ(FormatFromSdl(SDL_PIXELFORMAT_INDEX8), gfx::Format::Unknown);
}

}  // namespace
