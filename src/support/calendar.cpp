/*
 * Converts between local calendar dates and milliseconds since 1970-01-01 by way of whole days.
 * MillisecondsSinceEpoch counts the days with DaysFromCivil and adds the time of day. DateTimeAt
 * splits off the day with floor division and inverts the same March-based era counting.
 */
#include "support/calendar.h"

namespace {

constexpr int64_t kMsPerDay = 86400000;

// Floor division: days before the epoch round towards the past.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days since 1970-01-01 of a civil date, counted in 400-year eras of 146097
// days that start on 1 March, so the leap day ends each year of the era.
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  // January and February count as the last months of the previous year. 1970-01-01 becomes year
  // 1969, era 4, year of era 369, day of year 306 and day of era 135080, and 4 * 146097 + 135080 -
  // 719468 gives 0.
  year -= month <= 2 ? 1 : 0;
  const int64_t era = FloorDiv(year, 400);
  const int64_t yearOfEra = year - era * 400;
  const int64_t dayOfYear = (153 * ((month + 9) % 12) + 2) / 5 + day - 1;
  const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

}  // namespace

int64_t MillisecondsSinceEpoch(const LocalDateTime& time) {
  const int64_t days = DaysFromCivil(time.year, time.month, time.day);
  return ((days * 24 + time.hour) * 60 + time.minute) * 60000 + time.second * 1000 +
         time.millisecond;
}

LocalDateTime DateTimeAt(int64_t millisecondsSinceEpoch) {
  const int64_t days = FloorDiv(millisecondsSinceEpoch, kMsPerDay);
  // rest is never negative: -1 ms gives day -1 and rest 86399999, which is 23:59:59.999 of
  // 1969-12-31.
  int64_t rest = millisecondsSinceEpoch - days * kMsPerDay;

  const int64_t shifted = days + 719468;
  const int64_t era = FloorDiv(shifted, 146097);
  const int64_t dayOfEra = shifted - era * 146097;
  const int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  // monthFromMarch 0 is March and 10 is January, which belongs to the next civil year, hence the +
  // 1 below.
  const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;

  LocalDateTime time;
  time.year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  time.month = static_cast<int>(month);
  time.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  // 1970-01-01 was a Thursday.
  time.dayOfWeek = static_cast<int>(days + 4 - 7 * FloorDiv(days + 4, 7));
  time.hour = static_cast<int>(rest / 3600000);
  rest %= 3600000;
  time.minute = static_cast<int>(rest / 60000);
  rest %= 60000;
  time.second = static_cast<int>(rest / 1000);
  time.millisecond = static_cast<int>(rest % 1000);
  return time;
}
