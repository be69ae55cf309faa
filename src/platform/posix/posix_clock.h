#pragma once

#include "ports/clock.h"

// Milliseconds of the monotonic clock since the first call, and the local
// calendar time from the C library.
class PosixClock : public Clock {
 public:
  uint32_t TickCount() override;
  LocalDateTime LocalNow() override;
  int64_t LocalMillisecondsSinceEpoch() override;
};
