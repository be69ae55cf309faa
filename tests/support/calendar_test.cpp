/*
 * Checks that signed milliseconds since the start of 1970 and a broken-down local date and time
 * convert into each other exactly. The cases reach before the epoch, across a leap day and over a
 * century year that has none.
 */
#include "support/calendar.h"

#include <gtest/gtest.h>

namespace {

struct CalendarCase {
  const char* name;
  int64_t ms;
  LocalDateTime time;
};

class Calendar : public testing::TestWithParam<CalendarCase> {};

// Each field is compared on its own so a failure names the field that differs.
TEST_P(Calendar, DatesAndMillisecondsMeetBothWays) {
  const CalendarCase& c = GetParam();
  EXPECT_EQ(MillisecondsSinceEpoch(c.time), c.ms);
  const LocalDateTime back = DateTimeAt(c.ms);
  EXPECT_EQ(back.year, c.time.year);
  EXPECT_EQ(back.month, c.time.month);
  EXPECT_EQ(back.day, c.time.day);
  EXPECT_EQ(back.dayOfWeek, c.time.dayOfWeek);
  EXPECT_EQ(back.hour, c.time.hour);
  EXPECT_EQ(back.minute, c.time.minute);
  EXPECT_EQ(back.second, c.time.second);
  EXPECT_EQ(back.millisecond, c.time.millisecond);
}

// dayOfWeek counts Sunday as 0, so the epoch, a Thursday, is 4. Minus 1 ms falls on the last
// millisecond of the year before. In 2100 the last day of February is followed directly by 1
// March.
INSTANTIATE_TEST_SUITE_P(
    Days, Calendar,
    testing::Values(CalendarCase{"epoch_thursday", 0, {1970, 1, 1, 4, 0, 0, 0, 0}},
                    CalendarCase{"before_the_epoch", -1, {1969, 12, 31, 3, 23, 59, 59, 999}},
                    CalendarCase{"leap_day_2000", 951827696789, {2000, 2, 29, 2, 12, 34, 56, 789}},
                    CalendarCase{"after_a_leap_day", 951868800000, {2000, 3, 1, 3, 0, 0, 0, 0}},
                    CalendarCase{"no_leap_day_2100", 4107542400000, {2100, 3, 1, 1, 0, 0, 0, 0}},
                    CalendarCase{
                        "new_years_eve", 1704067199999, {2023, 12, 31, 0, 23, 59, 59, 999}}),
    [](const testing::TestParamInfo<CalendarCase>& info) { return info.param.name; });

}  // namespace
