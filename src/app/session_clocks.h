#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/input_script.h"
#include "ports/clock.h"

// Clocks that an automated run steps once per frame instead of letting time
// run: the game then sees the same time at the same frame in every run.

// Where a stepped clock starts: well above zero, as a tick of 0 means "not
// loading" to the frame loop.
constexpr uint32_t kFirstSteppedTick = 10000;

class FrameClock : public Clock {
 public:
  // Frame `frame` begins: its messages are handled next, then it is drawn.
  // Frames count from 1; the start-up before them is frame 0.
  virtual void BeginFrame(uint32_t frame) = 0;
};

// The tick count advances by a fixed step per frame. The calendar time
// stays real.
class FixedTickClock : public FrameClock {
 public:
  FixedTickClock(Clock& real, uint32_t stepMs) : real_(real), step_(stepMs) {}
  uint32_t TickCount() override { return kFirstSteppedTick + framesDone_ * step_; }
  LocalDateTime LocalNow() override { return real_.LocalNow(); }
  int64_t LocalMillisecondsSinceEpoch() override { return real_.LocalMillisecondsSinceEpoch(); }
  void BeginFrame(uint32_t frame) override { framesDone_ = frame > 0 ? frame - 1 : 0; }

 private:
  Clock& real_;
  uint32_t step_;
  uint32_t framesDone_ = 0;
};

// A clock that reads what its clock lines said last: the tick count, the
// local time (running on with the tick count from where it was set) and the
// seed. A recording clock and a replaying clock are both one, so the
// session and its replay read their lines the same way.
class SettingsClock : public FrameClock {
 public:
  // Without a time line the local time is 2000-01-01 00:00:00.000 at the
  // first tick.
  static constexpr int64_t kDefaultTime = 946684800000;

  uint32_t TickCount() override { return tick_; }
  LocalDateTime LocalNow() override;
  int64_t LocalMillisecondsSinceEpoch() override;
  uint32_t RandomSeed() override { return seed_.value_or(tick_); }

 protected:
  void Apply(const ClockSetting& setting);

 private:
  uint32_t tick_ = kFirstSteppedTick;
  int64_t time_ = kDefaultTime;
  uint32_t timeSetAtTick_ = kFirstSteppedTick;
  std::optional<uint32_t> seed_;
};

// Replays the clock lines of a recording, each from the start of its frame.
class ReplayClock : public SettingsClock {
 public:
  explicit ReplayClock(std::vector<ClockSetting> settings);
  void BeginFrame(uint32_t frame) override;

 private:
  std::vector<ClockSetting> settings_;  // in frame order
  size_t next_ = 0;
};
