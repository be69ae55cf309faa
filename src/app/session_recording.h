#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/session_clocks.h"
#include "ports/clock.h"
#include "ports/file_system.h"
#include "ports/window_system.h"

// --record: the session is written as an --input file with clock lines
// (input_script.h) while it is played. Every line goes to the file as it is
// made, so what the game received is on disk before the game acts on it and
// survives whatever ends the process.
class SessionRecorder {
 public:
  SessionRecorder(FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}

  // Creates or empties the file with the header text; false when it cannot
  // be written.
  bool Start(std::string_view header);
  // The frame that lines are written for (0 until the first frame).
  uint32_t Frame() const { return frame_; }
  void BeginFrame(uint32_t frame) { frame_ = frame; }
  // Appends the line. A line that cannot be written is logged and kept for
  // the next try, so a passing failure loses nothing.
  void Write(const std::string& line);

 private:
  FileSystem& files_;
  std::string path_;
  std::string unwritten_;
  uint32_t frame_ = 0;
  bool failureLogged_ = false;
};

// The clock of a recorded session: it reads the real clock once as each
// frame begins and holds that time for the whole frame, writing a line for
// each change; the local time is read at the start and then runs with the
// tick count. The game sees only what the lines say, so its replay sees the
// same.
class RecordingClock : public SettingsClock {
 public:
  RecordingClock(Clock& real, SessionRecorder& recorder);
  void BeginFrame(uint32_t frame) override;
  uint32_t RandomSeed() override;

 private:
  uint32_t Now();
  void Record(ClockSetting::Kind kind, int64_t value);

  Clock& real_;
  SessionRecorder& recorder_;
  std::optional<uint32_t> lastSeed_;
};

// The window system of a recorded session: it hands every message to the
// game as the window system it wraps does, and writes the input events they
// stand for as the game takes them from the queue, just before the game
// handles them. The messages the host posts itself are not input and are
// left out (the events an --input file injects are posted to the wrapped
// window, so they are recorded). What the game reads from the clipboard is
// recorded too, for pastes.
class RecordingWindowSystem : public WindowSystem {
 public:
  RecordingWindowSystem(WindowSystem& inner, SessionRecorder& recorder)
      : inner_(inner), recorder_(recorder) {}

  bool CreateGameWindow(const GameWindowSpec& wanted, std::string& error) override {
    return inner_.CreateGameWindow(wanted, error);
  }
  void DestroyGameWindow() override { inner_.DestroyGameWindow(); }
  gfx::GameWindow* GameWindow() override { return inner_.GameWindow(); }
  void SetTitle(const std::string& utf8) override { inner_.SetTitle(utf8); }
  void PlaceWindow(int32_t x, int32_t y, int32_t width, int32_t height) override {
    inner_.PlaceWindow(x, y, width, height);
  }
  ScreenSize ClientSize() override { return inner_.ClientSize(); }
  bool SetFullScreen(bool fullScreen) override { return inner_.SetFullScreen(fullScreen); }
  bool IsFullScreen() override { return inner_.IsFullScreen(); }
  void SetBackBufferSize(int32_t width, int32_t height) override {
    inner_.SetBackBufferSize(width, height);
  }
  gfx::DisplayMode DesktopMode() override { return inner_.DesktopMode(); }
  std::vector<gfx::DisplayMode> DisplayModes() override { return inner_.DisplayModes(); }
  ScreenRect TaskbarRect() override { return inner_.TaskbarRect(); }
  std::string ClipboardText() override;
  bool SetClipboardText(const std::string& utf8) override { return inner_.SetClipboardText(utf8); }
  bool SetSystemCursor(SystemCursor cursor) override { return inner_.SetSystemCursor(cursor); }
  void ShowCursor(bool visible) override { inner_.ShowCursor(visible); }
  bool ShowMessageBox(MessageBoxKind kind, const std::string& title,
                      const std::string& text) override {
    return inner_.ShowMessageBox(kind, title, text);
  }
  bool PollMessage(WindowMessage& message) override {
    return Taken(inner_.PollMessage(message), message);
  }
  bool WaitMessage(WindowMessage& message) override {
    return Taken(inner_.WaitMessage(message), message);
  }
  void PostMessage(const WindowMessage& message) override;
  void PostQuit(int32_t exitCode) override { inner_.PostQuit(exitCode); }

 private:
  bool Taken(bool got, const WindowMessage& message);

  WindowSystem& inner_;
  SessionRecorder& recorder_;
  std::deque<WindowMessage> ownPosts_;  // posted by the host, not yet taken
};
