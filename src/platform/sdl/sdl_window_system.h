#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/game_window.h"
#include "platform/sdl/sdl_cursors.h"
#include "platform/sdl/sdl_event_translation.h"
#include "ports/window_system.h"

// The window system on SDL2. It owns SDL's video subsystem for its lifetime.
// The game window is created with SDL_WINDOW_OPENGL; attributes that choose
// the GL pixel format (SDL_GL_SetAttribute) must be set before
// CreateGameWindow, and the GL context must be gone before the window is
// destroyed.
class SdlWindowSystem : public WindowSystem {
 public:
  // Starts SDL video; null, with the reason in error, when it cannot or when
  // SDL fell back to a driver that shows nothing although SDL_VIDEODRIVER
  // did not ask for it (display_check.h).
  static std::unique_ptr<SdlWindowSystem> Create(std::string& error);
  ~SdlWindowSystem() override;

  bool CreateGameWindow(const GameWindowSpec& wanted, std::string& error) override;
  void DestroyGameWindow() override;
  gfx::GameWindow* GameWindow() override;

  void SetTitle(const std::string& utf8) override;
  void PlaceWindow(int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight) override;
  ScreenSize ClientSize() override;

  bool SetFullScreen(bool fullScreen) override;
  bool IsFullScreen() override;
  void SetBackBufferSize(int32_t width, int32_t height) override;

  gfx::DisplayMode DesktopMode() override;
  std::vector<gfx::DisplayMode> DisplayModes() override;
  ScreenRect TaskbarRect() override;

  std::string ClipboardText() override;
  bool SetClipboardText(const std::string& utf8) override;

  bool SetSystemCursor(SystemCursor cursor) override;
  void ShowCursor(bool visible) override;

  bool ShowMessageBox(MessageBoxKind kind, const std::string& title,
                      const std::string& text) override;

  // In an unattended run (automation) no message box is shown: nobody is
  // there to click it away, and the run would wait for ever.
  void SetUnattended(bool unattended);
  // Takes the game window off the screen, so that the report of a game that
  // has ended is not hidden behind a full-screen window.
  void HideGameWindow();

  bool PollMessage(WindowMessage& message) override;
  bool WaitMessage(WindowMessage& message) override;
  void PostMessage(const WindowMessage& message) override;
  void PostQuit(int32_t exitCode) override;

 private:
  SdlWindowSystem() = default;
  bool TakeQueued(WindowMessage& message);
  void Queue(const SDL_Event& event);
  // The translator's view of the window after a size or mode change.
  void SyncTranslator();
  int DisplayIndex() const;

  gfx::GameWindow window_;
  SdlEventTranslator translator_;
  std::unique_ptr<SdlCursors> cursors_;
  std::deque<WindowMessage> queue_;
  std::vector<WindowMessage> scratch_;
  int32_t backBufferWidth_ = 0;
  int32_t backBufferHeight_ = 0;
  bool unattended_ = false;
};

// SDL's pixel format as a device format (32-bit formats without alpha as
// X8R8G8B8, 16-bit ones as R5G6B5 or X1R5G5B5).
gfx::Format FormatFromSdl(Uint32 pixelFormat);
