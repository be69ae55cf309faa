#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/host_options.h"
#include "app/input_script.h"
#include "ports/window_messages.h"
#include "ports/window_system.h"
#include "ports/clock.h"

// A clock whose tick count advances by a fixed step per frame, so that a
// run is the same every time. The calendar time stays real.
class FixedTickClock : public Clock {
 public:
  FixedTickClock(Clock& real, uint32_t stepMs) : real_(real), step_(stepMs) {}
  // Starts well above zero: a tick of 0 means "not loading" to the frame loop.
  uint32_t TickCount() override { return 10000 + frames_ * step_; }
  LocalDateTime LocalNow() override { return real_.LocalNow(); }
  int64_t LocalMillisecondsSinceEpoch() override { return real_.LocalMillisecondsSinceEpoch(); }
  void NextFrame() { ++frames_; }

 private:
  Clock& real_;
  uint32_t step_;
  uint32_t frames_ = 0;
};

// The window messages an --input event stands for, built exactly as the
// platform builds real ones; a restored window gets back clientSize.
std::vector<WindowMessage> MessagesFor(const InputEvent& event, ScreenSize clientSize = {});

// Drives a run from the host options: injects the --input events before
// the frame they name, writes screenshots after their frame, advances the
// fixed clock and closes the window after the last frame.
class Automation {
 public:
  using ScreenshotWriter = std::function<bool(const std::string& file)>;

  Automation(const HostOptions& options, std::vector<InputEvent> events, WindowSystem& window,
             FixedTickClock* clock, ScreenshotWriter screenshot);

  bool Active() const;
  // One idle pass of the message loop has ended (frame number = passes so far).
  void IdlePassDone();
  // Messages due before the next frame, posted to the window's queue.
  void PostDueEvents();

 private:
  HostOptions options_;
  std::vector<InputEvent> events_;
  size_t nextEvent_ = 0;
  WindowSystem& window_;
  FixedTickClock* clock_;
  ScreenshotWriter screenshot_;
  uint32_t frames_ = 0;
  bool closing_ = false;
};
