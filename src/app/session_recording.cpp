#include "app/session_recording.h"

#include <algorithm>

#include "app/automation.h"
#include "support/log.h"

bool SessionRecorder::Start(std::string_view header) { return files_.WriteFile(path_, header); }

void SessionRecorder::Write(const std::string& line) {
  unwritten_ += line;
  unwritten_ += '\n';
  if (files_.AppendFile(path_, unwritten_)) {
    unwritten_.clear();
    return;
  }
  if (failureLogged_) return;
  failureLogged_ = true;
  AddError("Recording not written: " + path_);
}

RecordingClock::RecordingClock(Clock& real, SessionRecorder& recorder)
    : real_(real), recorder_(recorder) {
  Record(ClockSetting::Kind::Tick, Now());
  Record(ClockSetting::Kind::Time, real_.LocalMillisecondsSinceEpoch());
}

uint32_t RecordingClock::Now() {
  // Shifted to start where stepped clocks start: a real clock may read 0
  // early on, which the frame loop takes for "not loading".
  return real_.TickCount() + kFirstSteppedTick;
}

void RecordingClock::Record(ClockSetting::Kind kind, int64_t value) {
  const ClockSetting setting{recorder_.Frame(), kind, value};
  recorder_.Write(ClockLine(setting));
  Apply(setting);
}

void RecordingClock::BeginFrame(uint32_t frame) {
  recorder_.BeginFrame(frame);
  const uint32_t now = Now();
  if (now != TickCount()) Record(ClockSetting::Kind::Tick, now);
}

uint32_t RecordingClock::RandomSeed() {
  // The seed is what an unrecorded session takes, the tick count; written
  // out so that a replay takes it whatever its own ticks say.
  const uint32_t seed = TickCount();
  if (lastSeed_ != seed) {
    Record(ClockSetting::Kind::Seed, seed);
    lastSeed_ = seed;
  }
  return seed;
}

std::string RecordingWindowSystem::ClipboardText() {
  std::string text = inner_.ClipboardText();
  InputEvent event;
  event.frame = recorder_.Frame();
  event.kind = InputEvent::Kind::Clipboard;
  event.text = text;
  recorder_.Write(InputLine(event));
  return text;
}

void RecordingWindowSystem::PostMessage(const WindowMessage& message) {
  ownPosts_.push_back(message);
  inner_.PostMessage(message);
}

bool RecordingWindowSystem::Taken(bool got, const WindowMessage& message) {
  if (!got) return false;
  auto own = std::find_if(ownPosts_.begin(), ownPosts_.end(), [&](const WindowMessage& m) {
    return m.message == message.message && m.wParam == message.wParam && m.lParam == message.lParam;
  });
  if (own != ownPosts_.end()) {
    ownPosts_.erase(own);
    return true;
  }
  if (std::optional<InputEvent> event = EventFor(message, recorder_.Frame()))
    recorder_.Write(InputLine(*event));
  return true;
}
