#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ports/clock.h"

// Date and time formats of the log, in the conventional date-format letters
// with English day and month names:
//   d dd ddd dddd   day, two-digit day, short and long day name
//   ddddd dddddd    short (m/d/yyyy) and long (dddd, mmmm d, yyyy) date
//   m mm mmm mmmm   month, two-digit month, short and long month name;
//                   m and mm right after an hour are minutes
//   yy yyyy         two- and four-digit year
//   h hh  n nn  s ss  z zzz   hour (0-23), minute, second, millisecond
// Letters are read without regard to case. Text in '...' or "..." is copied
// without its quotes; any other character is copied as it is.
std::string FormatLogTime(std::string_view format, const LocalDateTime& time);

// A duration shown as a time of day, as the log shows the time since start:
// it restarts at 00:00:00:000 every 24 hours, on the calendar's day zero
// (Saturday 30 December 1899).
LocalDateTime TimeOfDayFromMilliseconds(uint32_t milliseconds);
