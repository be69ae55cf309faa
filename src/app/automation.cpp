/*
 * Converts scripted input events to and from window messages, and paces an automated run frame by
 * frame. MessagesFor turns one event into the messages it stands for, and EventFor maps a message
 * back to an event. Automation keeps the events sorted by frame and walks them with a cursor.
 * Start is called once before the loop, then IdlePassDone after every idle pass: it counts the
 * frame, writes due screenshots, steps the clock, posts one close at the frame limit and posts the
 * next frame's events.
 */
#include "app/automation.h"

#include <algorithm>
#include <utility>

#include "ports/window_system.h"
#include "support/log.h"

std::vector<WindowMessage> MessagesFor(const InputEvent& event, ScreenSize clientSize) {
  using Kind = InputEvent::Kind;
  // For key, character and activation events, x carries the code rather than a position.
  const uint32_t code = static_cast<uint32_t>(event.x);
  // Mouse messages come after the cursor question, as the platform sends them.
  auto mouse = [&event](uint32_t message, uint32_t held) -> std::vector<WindowMessage> {
    return {SetCursorMessage(message), MouseMessage(message, event.x, event.y, held)};
  };
  switch (event.kind) {
    case Kind::Move:
      return mouse(WM_MOUSEMOVE, 0);
    case Kind::Down:
      return mouse(WM_LBUTTONDOWN, MK_LBUTTON);
    case Kind::Up:
      return mouse(WM_LBUTTONUP, 0);
    case Kind::RightDown:
      return mouse(WM_RBUTTONDOWN, MK_RBUTTON);
    case Kind::RightUp:
      return mouse(WM_RBUTTONUP, 0);
    case Kind::Key:
      return {KeyDownMessage(code)};
    case Kind::KeyUp:
      return {KeyUpMessage(code)};
    case Kind::Char:
      return {CharMessage(code)};
    case Kind::SysKey:
      return {SysKeyDownMessage(code)};
    case Kind::Activate:
      return {ActivateAppMessage(code != 0)};
    case Kind::Minimize: {
      const auto minimize = MinimizeMessages();
      // The deactivation is placed between the two messages MinimizeMessages returns.
      return {minimize[0], ActivateAppMessage(false), minimize[1]};
    }
    case Kind::Restore: {
      const auto restore = RestoreMessages(clientSize.width, clientSize.height);
      return {restore[0], ActivateAppMessage(true), restore[1]};
    }
    case Kind::Close:
      return {CloseMessage()};
    // Clipboard events have no message; PostDueEvents sets the clipboard text itself.
    case Kind::Clipboard:
      break;
  }
  return {};
}

std::optional<InputEvent> EventFor(const WindowMessage& message, uint32_t frame) {
  using Kind = InputEvent::Kind;
  InputEvent event;
  event.frame = frame;
  // Overwrites the one shared event and returns a copy; non-mouse kinds leave y at 0.
  auto with = [&event](Kind kind, int32_t x, int32_t y = 0) {
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
  };
  // As the game reads them: positions from the two words of lParam, codes
  // from wParam.
  const int32_t x = LowWord(message.lParam);
  const int32_t y = HighWord(message.lParam);
  const int32_t code = static_cast<int32_t>(message.wParam);
  switch (message.message) {
    case WM_MOUSEMOVE:
      return with(Kind::Move, x, y);
    case WM_LBUTTONDOWN:
      return with(Kind::Down, x, y);
    case WM_LBUTTONUP:
      return with(Kind::Up, x, y);
    case WM_RBUTTONDOWN:
      return with(Kind::RightDown, x, y);
    case WM_RBUTTONUP:
      return with(Kind::RightUp, x, y);
    case WM_KEYDOWN:
      return with(Kind::Key, code);
    case WM_KEYUP:
      return with(Kind::KeyUp, code);
    case WM_CHAR:
      return with(Kind::Char, code);
    case WM_SYSKEYDOWN:
      return with(Kind::SysKey, code);
    case WM_ACTIVATEAPP:
      // Normalised to 1 or 0, matching MessagesFor's code != 0 test.
      return with(Kind::Activate, message.wParam != 0 ? 1 : 0);
    case WM_ACTIVATE:
      // A nonzero high word of wParam reads as Minimize, anything else as Restore.
      return with(HighWord(message.wParam) != 0 ? Kind::Minimize : Kind::Restore, 0);
    case WM_CLOSE:
      return with(Kind::Close, 0);
    default:
      return std::nullopt;
  }
}

Automation::Automation(const HostOptions& options, std::vector<InputEvent> events,
                       WindowSystem& window, FrameClock* clock, ScreenshotWriter screenshot)
    : options_(options),
      events_(std::move(events)),
      window_(window),
      clock_(clock),
      screenshot_(std::move(screenshot)) {
  // A stable sort keeps same-frame events in script order, the order PostDueEvents posts them.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
}

bool Automation::Active() const {
  return options_.frames || clock_ != nullptr || !options_.screenshots.empty() || !events_.empty();
}

void Automation::Start() {
  if (clock_) clock_->BeginFrame(1);
  // With frames_ at 0, every event of frame 0 or 1 is posted here.
  PostDueEvents();
}

void Automation::PostDueEvents() {
  // Events of frame N arrive before frame N is rendered (frames count from 1).
  while (nextEvent_ < events_.size() && events_[nextEvent_].frame <= frames_ + 1) {
    const InputEvent& event = events_[nextEvent_++];
    if (event.kind == InputEvent::Kind::Clipboard) {
      window_.SetClipboardText(event.text);
      continue;
    }
    for (const WindowMessage& message : MessagesFor(event, window_.ClientSize()))
      window_.PostMessage(message);
  }
}

void Automation::IdlePassDone() {
  ++frames_;
  for (const HostOptions::Screenshot& shot : options_.screenshots) {
    // If the writer is unset or fails, an error is logged and the run goes on.
    if (shot.frame != frames_) continue;
    if (!screenshot_ || !screenshot_(shot.file)) AddError("Screenshot not written: " + shot.file);
  }
  if (clock_) clock_->BeginFrame(frames_ + 1);
  // closing_ keeps WM_CLOSE to a single post; with frames = 3 it goes after the third pass.
  if (options_.frames && frames_ >= *options_.frames && !closing_) {
    closing_ = true;
    window_.PostMessage({WM_CLOSE, 0, 0});
  }
  PostDueEvents();
}
