#include "app/automation.h"

#include <algorithm>
#include <utility>

#include "ports/window_system.h"
#include "support/log.h"

std::vector<WindowMessage> MessagesFor(const InputEvent& event, ScreenSize clientSize) {
  using Kind = InputEvent::Kind;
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
      return {minimize[0], ActivateAppMessage(false), minimize[1]};
    }
    case Kind::Restore: {
      const auto restore = RestoreMessages(clientSize.width, clientSize.height);
      return {restore[0], ActivateAppMessage(true), restore[1]};
    }
    case Kind::Close:
      return {CloseMessage()};
    case Kind::Clipboard:
      break;
  }
  return {};
}

Automation::Automation(const HostOptions& options, std::vector<InputEvent> events,
                       WindowSystem& window, FixedTickClock* clock, ScreenshotWriter screenshot)
    : options_(options),
      events_(std::move(events)),
      window_(window),
      clock_(clock),
      screenshot_(std::move(screenshot)) {
  std::stable_sort(events_.begin(), events_.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
}

bool Automation::Active() const {
  return options_.frames || options_.fixedTickMs || !options_.screenshots.empty() ||
         !events_.empty();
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
    if (shot.frame != frames_) continue;
    if (!screenshot_ || !screenshot_(shot.file)) AddError("Screenshot not written: " + shot.file);
  }
  if (clock_) clock_->NextFrame();
  if (options_.frames && frames_ >= *options_.frames && !closing_) {
    closing_ = true;
    window_.PostMessage({WM_CLOSE, 0, 0});
  }
  PostDueEvents();
}
