#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ports/graphics_device.h"
#include "ports/window_messages.h"

// The one game window and everything the host asks of the desktop around it:
// placement, full screen, the screen's size and modes, the clipboard, the
// mouse cursor, message boxes and the window's message queue. Messages arrive
// already translated into WindowMessage values (window_messages.h).

struct ScreenSize {
  int32_t width = 0;
  int32_t height = 0;
};

struct ScreenPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// left, top, right, bottom in screen pixels (right and bottom exclusive).
struct ScreenRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The part of a window's client area that shows a picture.
struct Viewport {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const Viewport&) const = default;
};

// Where a picture of size (pictureWidth, pictureHeight) lies when scaled to
// fit (areaWidth, areaHeight) keeping its aspect ratio, centred, with bars on
// the two sides or above and below. The device draws a full-screen back
// buffer into this rectangle and the window system maps mouse positions out
// of it into the back buffer's pixels, so both use this one function.
constexpr Viewport LetterboxViewport(int32_t areaWidth, int32_t areaHeight, int32_t pictureWidth,
                                     int32_t pictureHeight) {
  if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
    return {0, 0, areaWidth, areaHeight};
  const int64_t aw = areaWidth, ah = areaHeight, pw = pictureWidth, ph = pictureHeight;
  int64_t width = aw, height = ah;
  if (aw * ph <= ah * pw)
    height = (ph * aw * 2 + pw) / (pw * 2);  // width fills, height rounded
  else
    width = (pw * ah * 2 + ph) / (ph * 2);
  return {static_cast<int32_t>((aw - width) / 2), static_cast<int32_t>((ah - height) / 2),
          static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

// The back-buffer pixel that position (x, y) of the area shows when the
// back buffer is letterboxed into it (LetterboxViewport). A position on a
// bar sticks to the nearest edge of the picture.
constexpr ScreenPoint LetterboxedPoint(int32_t areaWidth, int32_t areaHeight, int32_t pictureWidth,
                                       int32_t pictureHeight, ScreenPoint at) {
  const Viewport shown = LetterboxViewport(areaWidth, areaHeight, pictureWidth, pictureHeight);
  if (pictureWidth <= 0 || pictureHeight <= 0 || shown.width <= 0 || shown.height <= 0) return at;
  auto axis = [](int32_t value, int32_t offset, int32_t size, int32_t whole) {
    if (value <= offset) return int32_t{0};
    const int64_t pixel = (int64_t{value} - offset) * whole / size;
    return static_cast<int32_t>(pixel < whole ? pixel : whole - 1);
  };
  return {axis(at.x, shown.x, shown.width, pictureWidth),
          axis(at.y, shown.y, shown.height, pictureHeight)};
}

enum class SystemCursor { Arrow, Hand, UpArrow, Help, WaitArrow };

enum class MessageBoxKind { Error, Warning, Information };

struct GameWindowSpec {
  std::string title;  // UTF-8
  int32_t clientWidth = 800;
  int32_t clientHeight = 600;
  // Top-left of the client area in screen pixels; centred on the screen when
  // absent.
  std::optional<ScreenPoint> position;
};

class WindowSystem {
 public:
  virtual ~WindowSystem() = default;

  // Creates and shows the game window. On failure returns false and says why
  // in error; there is no window then.
  virtual bool CreateGameWindow(const GameWindowSpec& wanted, std::string& error) = 0;
  // Destroys the game window (the device must have let go of it first).
  virtual void DestroyGameWindow() = 0;
  // The window the graphics device presents into; null without a window.
  virtual gfx::GameWindow* GameWindow() = 0;

  virtual void SetTitle(const std::string& utf8) = 0;
  // Moves the window's client area to (x, y) on the screen and gives it the
  // client size. In full screen it sets the size the window returns to.
  virtual void PlaceWindow(int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight) = 0;
  virtual ScreenSize ClientSize() = 0;

  // Borderless full screen over the whole display (no mode switch), or back
  // to the window it was.
  virtual bool SetFullScreen(bool fullScreen) = 0;
  virtual bool IsFullScreen() = 0;
  // The size of the back buffer the device shows. Full screen plays a
  // display mode of that size without switching the display: the back
  // buffer is drawn letterboxed (LetterboxViewport) and mouse positions are
  // reported in its pixels, as the display of that mode would report them;
  // (0, 0) turns the mapping off. In a window the back buffer is stretched
  // over the client area and positions are not mapped.
  virtual void SetBackBufferSize(int32_t width, int32_t height) = 0;

  // The desktop mode (size, refresh, format) of the display the game window
  // is on (the primary display before there is a window).
  virtual gfx::DisplayMode DesktopMode() = 0;
  // That display's full-screen modes, largest first; the desktop mode is
  // always among them.
  virtual std::vector<gfx::DisplayMode> DisplayModes() = 0;
  // The screen strip that desktop panels cover (the part outside the usable
  // bounds), playing the taskbar; all zero when panels cover nothing.
  virtual ScreenRect TaskbarRect() = 0;

  // UTF-8; empty when the clipboard holds no text.
  virtual std::string ClipboardText() = 0;
  virtual bool SetClipboardText(const std::string& utf8) = 0;

  // Shows a system cursor over the game window. False when the display has
  // no cursors (a headless driver); nothing else changes then.
  virtual bool SetSystemCursor(SystemCursor cursor) = 0;
  virtual void ShowCursor(bool visible) = 0;

  // A modal box with one OK button. Skipped, returning false, when there is
  // no display to show it on.
  virtual bool ShowMessageBox(MessageBoxKind kind, const std::string& title,
                              const std::string& text) = 0;

  // The next message, without waiting; false when the queue is empty.
  virtual bool PollMessage(WindowMessage& message) = 0;
  // The next message, waiting for one; false only when waiting failed.
  virtual bool WaitMessage(WindowMessage& message) = 0;
  // Queues a message behind those already translated (automation, and a
  // window closing itself).
  virtual void PostMessage(const WindowMessage& message) = 0;
  // Queues WM_QUIT with the exit code as wParam.
  virtual void PostQuit(int32_t exitCode) = 0;
};

// The installed window system (ports.h).
WindowSystem& Window();
