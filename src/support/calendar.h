#pragma once

#include <cstdint>

#include "ports/clock.h"

// Calendar dates and milliseconds since 1970-01-01 00:00, both of local time,
// on the proleptic Gregorian calendar. Local time has no zone here: a clock
// that states its time as these milliseconds needs nothing else.

int64_t MillisecondsSinceEpoch(const LocalDateTime& time);

// The date and time, day of week included, of those milliseconds.
LocalDateTime DateTimeAt(int64_t millisecondsSinceEpoch);
