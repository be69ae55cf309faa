#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host_options.h"
#include "app/input_script.h"
#include "app/session_clocks.h"
#include "ports/window_messages.h"
#include "ports/window_system.h"

// The window messages an --input event stands for, built exactly as the
// platform builds real ones; a restored window gets back clientSize.
std::vector<WindowMessage> MessagesFor(const InputEvent& event, ScreenSize clientSize = {});

// The event of that frame that a message taken from the queue stands for,
// the other way round: none for the messages that come with an event's own
// (the cursor question before a mouse message, the sizes that come with
// minimising and restoring) and for those the game does nothing with
// (releases of system keys, the middle button, other sizes).
std::optional<InputEvent> EventFor(const WindowMessage& message, uint32_t frame);

// How a run is driven besides the player: the events to inject, the window
// whose queue takes them (the installed one when null), and the clock that
// steps once per frame (none: time runs freely). A real-time run (a
// recorded session) is paced by its display, and a pass that draws nothing
// waits a little instead of spinning.
struct AutomationPlan {
  std::vector<InputEvent> events;
  FrameClock* clock = nullptr;
  WindowSystem* window = nullptr;
  bool realTime = false;
};

// Drives a run from the host options: injects the --input events before
// the frame they name, writes screenshots after their frame, tells the
// stepped clock when each frame begins and closes the window after the last
// frame.
class Automation {
 public:
  using ScreenshotWriter = std::function<bool(const std::string& file)>;

  Automation(const HostOptions& options, std::vector<InputEvent> events, WindowSystem& window,
             FrameClock* clock, ScreenshotWriter screenshot);

  bool Active() const;
  // Frame 1 begins: the clock learns it and its events are posted.
  void Start();
  // One idle pass of the message loop has ended (frame number = passes so far).
  void IdlePassDone();

 private:
  // Messages due before the next frame, posted to the window's queue.
  void PostDueEvents();

  HostOptions options_;
  std::vector<InputEvent> events_;
  size_t nextEvent_ = 0;
  WindowSystem& window_;
  FrameClock* clock_;
  ScreenshotWriter screenshot_;
  uint32_t frames_ = 0;
  bool closing_ = false;
};
