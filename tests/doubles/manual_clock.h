#pragma once

#include <cstdint>

#include "ports/clock.h"

// A clock that stands still until a test sets it: `tick` is the tick count,
// `now` the local calendar time.
class ManualClock : public Clock {
 public:
  uint32_t tick = 0;
  LocalDateTime now{2024, 1, 3, 3, 12, 34, 56, 789};  // Wednesday 3 January 2024

  uint32_t TickCount() override { return tick; }
  LocalDateTime LocalNow() override { return now; }
  int64_t LocalMillisecondsSinceEpoch() override {
    // Days from the civil date (proleptic Gregorian calendar).
    const int64_t y = now.year - (now.month <= 2 ? 1 : 0);
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t mp = (now.month + 9) % 12;
    const int64_t doy = (153 * mp + 2) / 5 + now.day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t days = era * 146097 + doe - 719468;
    return ((days * 24 + now.hour) * 60 + now.minute) * 60000 + now.second * 1000 + now.millisecond;
  }
};
