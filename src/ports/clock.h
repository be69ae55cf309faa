#pragma once

#include <cstdint>

struct LocalDateTime {
  int year = 0;
  int month = 0;      // 1..12
  int day = 0;        // 1..31
  int dayOfWeek = 0;  // 0 Sunday .. 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// Time as the host reads it: a 32-bit millisecond tick count and the local
// calendar time. Tests and automated runs install a clock they step.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t TickCount() = 0;
  virtual LocalDateTime LocalNow() = 0;
  // Milliseconds from 1970-01-01 00:00 to the local time now.
  virtual int64_t LocalMillisecondsSinceEpoch() = 0;
  // What a random generator seeded from the clock takes: the tick count,
  // unless the clock replays a session, whose seed it then repeats.
  virtual uint32_t RandomSeed() { return TickCount(); }
};

// The installed clock (ports.h).
Clock& SystemClock();
