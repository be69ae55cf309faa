/*
 * Clocks that answer from the clock settings applied so far. ReplayClock sorts its settings by
 * frame and applies every setting up to the frame that begins.
 */
#include "app/session_clocks.h"

#include <algorithm>
#include <utility>

#include "support/calendar.h"

LocalDateTime SettingsClock::LocalNow() { return DateTimeAt(LocalMillisecondsSinceEpoch()); }

// With time_ set to 1000 at tick 10000, a tick of 10050 reads 1050; a tick that wrapped from
// 0xFFFFFFF0 to 0x10 still adds 0x20.
int64_t SettingsClock::LocalMillisecondsSinceEpoch() {
  // Unsigned, so a tick count that wraps still counts forward.
  return time_ + static_cast<uint32_t>(tick_ - timeSetAtTick_);
}

void SettingsClock::Apply(const ClockSetting& setting) {
  switch (setting.kind) {
    case ClockSetting::Kind::Tick:
      tick_ = static_cast<uint32_t>(setting.value);
      break;
    case ClockSetting::Kind::Time:
      time_ = setting.value;
      // The local time then runs on from this tick.
      timeSetAtTick_ = tick_;
      break;
    case ClockSetting::Kind::Seed:
      seed_ = static_cast<uint32_t>(setting.value);
      break;
  }
}

ReplayClock::ReplayClock(std::vector<ClockSetting> settings) : settings_(std::move(settings)) {
  // The sort is stable, so settings of one frame keep their file order and a later one overrides
  // an earlier one.
  std::stable_sort(settings_.begin(), settings_.end(),
                   [](const ClockSetting& a, const ClockSetting& b) { return a.frame < b.frame; });
  // Frame-0 settings take effect at once, before the first frame.
  BeginFrame(0);
}

void ReplayClock::BeginFrame(uint32_t frame) {
  while (next_ < settings_.size() && settings_[next_].frame <= frame) Apply(settings_[next_++]);
}
