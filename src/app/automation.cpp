#include "app/automation.h"

#include <algorithm>
#include <utility>

#include "app/window_system.h"
#include "support/log.h"

std::vector<WindowMessage> MessagesFor(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  const int32_t point = PackPoint(event.x, event.y);
  const uint32_t code = static_cast<uint32_t>(event.x);
  switch (event.kind) {
    case Kind::Move:
      return {{WM_MOUSEMOVE, 0, point}};
    case Kind::Down:
      return {{WM_LBUTTONDOWN, MK_LBUTTON, point}};
    case Kind::Up:
      return {{WM_LBUTTONUP, 0, point}};
    case Kind::RightDown:
      return {{WM_RBUTTONDOWN, MK_RBUTTON, point}};
    case Kind::RightUp:
      return {{WM_RBUTTONUP, 0, point}};
    case Kind::Key:
      return {{WM_KEYDOWN, code, 0}};
    case Kind::KeyUp:
      return {{WM_KEYUP, code, 0}};
    case Kind::Char:
      return {{WM_CHAR, code, 0}};
    case Kind::SysKey:
      return {{WM_SYSKEYDOWN, code, 0}};
    case Kind::Activate:
      return {{WM_ACTIVATEAPP, code, 0}};
    case Kind::Minimize:
      return {{WM_ACTIVATE, WA_INACTIVE | (1u << 16), 0},
              {WM_ACTIVATEAPP, 0, 0},
              {WM_SIZE, SIZE_MINIMIZED, 0}};
    case Kind::Restore:
      return {{WM_SIZE, SIZE_RESTORED, 0}, {WM_ACTIVATEAPP, 1, 0}, {WM_ACTIVATE, WA_ACTIVE, 0}};
    case Kind::Close:
      return {{WM_CLOSE, 0, 0}};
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
    for (const WindowMessage& message : MessagesFor(event)) window_.PostMessage(message);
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
