/*
 * Implements Clock with POSIX time calls. Tick counts come from CLOCK_MONOTONIC, measured from the
 * first TickCount call. Calendar time and local epoch milliseconds come from CLOCK_REALTIME,
 * converted through localtime_r.
 */
#include "platform/posix/posix_clock.h"

#include <sys/time.h>
#include <time.h>

namespace {

int64_t MonotonicMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

uint32_t PosixClock::TickCount() {
  // Set on the first call, and C++ makes this initialisation thread-safe; ticks start near 0.
  static const int64_t start = MonotonicMs();
  // The cast wraps after 2^32 ms, about 49.7 days.
  return static_cast<uint32_t>(MonotonicMs() - start);
}

LocalDateTime PosixClock::LocalNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  ::localtime_r(&ts.tv_sec, &local);
  LocalDateTime now;
  now.year = local.tm_year + 1900;
  now.month = local.tm_mon + 1;
  now.day = local.tm_mday;
  now.dayOfWeek = local.tm_wday;
  now.hour = local.tm_hour;
  now.minute = local.tm_min;
  now.second = local.tm_sec;
  now.millisecond = static_cast<int>(ts.tv_nsec / 1000000);
  return now;
}

int64_t PosixClock::LocalMillisecondsSinceEpoch() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  ::localtime_r(&ts.tv_sec, &local);
  // Adding the zone offset, daylight saving included, gives local wall time counted as if it were
  // UTC seconds since the epoch.
  return (static_cast<int64_t>(ts.tv_sec) + local.tm_gmtoff) * 1000 + ts.tv_nsec / 1000000;
}
