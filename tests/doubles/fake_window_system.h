#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ports/window_system.h"

// A window system without a window: it answers the desktop questions from
// its fields and records what the host asks of the cursor, the title and
// the window, one readable line per call ("ShowCursor(0)", "SetTitle(x)").
class FakeWindowSystem : public WindowSystem {
 public:
  gfx::DisplayMode desktop{1920, 1080, 60, gfx::Format::X8R8G8B8};
  std::vector<gfx::DisplayMode> modes{desktop};
  ScreenRect taskbar;
  std::string clipboard;
  bool fullScreen = false;
  ScreenSize clientSize{800, 600};  // in a window
  ScreenSize backBuffer;
  std::vector<std::string> calls;
  std::deque<WindowMessage> queue;

  // With failCreateWindow set the window cannot be made (no display).
  bool failCreateWindow = false;
  // What GameWindow() answers; a test that draws for real sets its own.
  gfx::GameWindow* gameWindow = nullptr;

  bool CreateGameWindow(const GameWindowSpec& wanted, std::string& error) override {
    calls.push_back("CreateGameWindow(" + wanted.title + ")");
    if (failCreateWindow) error = "no display";
    return !failCreateWindow;
  }
  void DestroyGameWindow() override { calls.push_back("DestroyGameWindow"); }
  gfx::GameWindow* GameWindow() override { return gameWindow; }
  void SetTitle(const std::string& utf8) override { calls.push_back("SetTitle(" + utf8 + ")"); }
  void PlaceWindow(int32_t x, int32_t y, int32_t width, int32_t height) override {
    calls.push_back("PlaceWindow(" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                    std::to_string(width) + ", " + std::to_string(height) + ")");
  }
  // Full screen covers the desktop.
  ScreenSize ClientSize() override {
    if (!fullScreen) return clientSize;
    return {static_cast<int32_t>(desktop.width), static_cast<int32_t>(desktop.height)};
  }
  bool SetFullScreen(bool value) override {
    calls.push_back(std::string("SetFullScreen(") + (value ? "1" : "0") + ")");
    fullScreen = value;
    return true;
  }
  bool IsFullScreen() override { return fullScreen; }
  void SetBackBufferSize(int32_t width, int32_t height) override {
    calls.push_back("SetBackBufferSize(" + std::to_string(width) + ", " + std::to_string(height) +
                    ")");
    backBuffer = {width, height};
  }
  // Where the back buffer shows in the client area: letterboxed in full
  // screen, stretched over a window, as the window system's contract says.
  Viewport Shown() {
    const ScreenSize client = ClientSize();
    if (!fullScreen) return {0, 0, client.width, client.height};
    return LetterboxViewport(client.width, client.height, backBuffer.width, backBuffer.height);
  }
  // The position a click at client position (x, y) is reported at.
  ScreenPoint Reported(int32_t x, int32_t y) {
    if (!fullScreen) return {x, y};
    const ScreenSize client = ClientSize();
    return LetterboxedPoint(client.width, client.height, backBuffer.width, backBuffer.height,
                            {x, y});
  }
  gfx::DisplayMode DesktopMode() override { return desktop; }
  std::vector<gfx::DisplayMode> DisplayModes() override { return modes; }
  ScreenRect TaskbarRect() override { return taskbar; }
  std::string ClipboardText() override { return clipboard; }
  bool SetClipboardText(const std::string& utf8) override {
    clipboard = utf8;
    return true;
  }
  bool SetSystemCursor(SystemCursor cursor) override {
    calls.push_back("SetSystemCursor(" + std::to_string(static_cast<int>(cursor)) + ")");
    return true;
  }
  void ShowCursor(bool visible) override {
    calls.push_back(std::string("ShowCursor(") + (visible ? "1" : "0") + ")");
  }
  bool ShowMessageBox(MessageBoxKind, const std::string& title, const std::string&) override {
    calls.push_back("ShowMessageBox(" + title + ")");
    return false;
  }
  bool PollMessage(WindowMessage& message) override {
    if (queue.empty()) return false;
    message = queue.front();
    queue.pop_front();
    return true;
  }
  bool WaitMessage(WindowMessage& message) override { return PollMessage(message); }
  void PostMessage(const WindowMessage& message) override { queue.push_back(message); }
  void PostQuit(int32_t exitCode) override {
    WindowMessage quit{};
    quit.message = WM_QUIT;
    quit.wParam = static_cast<uint32_t>(exitCode);
    queue.push_back(quit);
  }
};
