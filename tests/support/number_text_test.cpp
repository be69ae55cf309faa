/*
 * Pins down the number parsing and formatting helpers: which texts each reader accepts, the exact
 * ConversionError message for the rest, where values clamp, and how rounding treats halves.
 */
#include "support/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

#include "support/errors.h"

namespace {

// Ties go to the even integer, so 2.5 gives 2 and 3.5 gives 4, with the same rule mirrored for
// negatives.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const struct {
    double value;
    int64_t expected;
  } cases[] = {{0.5, 0},    {1.5, 2},   {2.5, 2},   {3.5, 4},
               {-0.5, 0},   {-1.5, -2}, {-2.5, -2}, {2.4999, 2},
               {2.5001, 3}, {-2.6, -3}, {7.0, 7},   {1e15, 1000000000000000},
               {0.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
}

// NaN becomes 0, and values beyond int64 clamp to its limits rather than overflowing.
TEST(RoundHalfEven, NonFiniteValuesAreBounded) {
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(RoundHalfEven(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(RoundHalfEven(-std::numeric_limits<double>::infinity()),
            std::numeric_limits<int64_t>::min());
}

// Leading blanks, a sign and a $, x or 0x hex prefix in either case are accepted; hex keeps the
// raw 32 bits, so $FFFFFFFF reads as -1.
TEST(StrToInt, ReadsPascalIntegerTexts) {
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {{"0", 0},
               {"42", 42},
               {"  42", 42},
               {"+7", 7},
               {"-7", -7},
               {"$1F", 31},
               {"$1f", 31},
               {"x10", 16},
               {"X10", 16},
               {"0x10", 16},
               {"0X10", 16},
               {"-$10", -16},
               {"2147483647", 2147483647},
               {"-2147483648", INT32_MIN},
               {"$FFFFFFFF", -1},
               {"$80000000", INT32_MIN},
               {"007", 7}};
  for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.expected) << c.text;
}

// Trailing blanks, a leading tab, exponents and values one past either int32 limit are all
// refused, while leading spaces pass.
TEST(StrToInt, RejectsEverythingElseWithTheMessage) {
  const char* bad[] = {"",    " ",          "-",           "+",          "12a", "12 ",
                       "1.5", "$",          "0x",          "$G",         "abc", "--1",
                       "\t1", "2147483648", "-2147483649", "$100000000", "1e3"};
  for (const char* text : bad) {
    try {
      StrToInt(text);
      // Reached only when no exception was thrown.
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

// The same rules at 64 bits: a full-width hex value wraps to -1, and one more hex digit overflows.
TEST(StrToInt64, UsesTheFullWidth) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
  EXPECT_THROW(StrToInt64("9223372036854775808"), ConversionError);
  EXPECT_THROW(StrToInt64("$10000000000000000"), ConversionError);
}

// The prefix read so far comes back with a complete flag; an incomplete "-7a" gives 7 without its
// sign, and an overlong decimal keeps 999999999.
TEST(ReadInteger, ReportsThePrefixValueAndValidity) {
  EXPECT_EQ(ReadInteger("12a", 32).value, 12);
  EXPECT_FALSE(ReadInteger("12a", 32).complete);
  EXPECT_EQ(ReadInteger("-7a", 32).value, 7);
  EXPECT_EQ(ReadInteger("-7", 32).value, -7);
  EXPECT_TRUE(ReadInteger("-7", 32).complete);
  EXPECT_EQ(ReadInteger("99999999999", 32).value, 999999999);
}

TEST(StrToFloat, ReadsDecimalTextsWhateverTheLocale) {
  // Parsing must ignore the numeric locale; when this locale is not installed the call fails and
  // the cases still run.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a comma locale, when installed
  const struct {
    const char* text;
    double expected;
  } cases[] = {{"0", 0.0},        {"1.5", 1.5}, {"-1.5", -1.5},  {"+2", 2.0},
               {" 3.25 ", 3.25},  {"1.", 1.0},  {".5", 0.5},     {"1e3", 1000.0},
               {"1.5E-2", 0.015}, {"-0", -0.0}, {"1e-400", 0.0}, {"007.50", 7.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.expected) << c.text;
  // Restoring the C locale keeps later tests unaffected; it is still reached when an expectation
  // fails, since EXPECT does not return.
  std::setlocale(LC_NUMERIC, "C");
}

TEST(StrToFloat, RejectsOtherTextsWithTheMessage) {
  const char* bad[] = {"",    ".",    "1,5",  "abc",   "1e",  "1e+", "nan",
                       "inf", "0x10", "1.5x", "1e400", "- 1", "$10"};
  for (const char* text : bad) {
    try {
      StrToFloat(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid floating point value");
    }
  }
}

TEST(FormatFloat2, WritesTwoDecimals) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {{0.0, "0.00"},
               {1.0, "1.00"},
               {-1.5, "-1.50"},
               {0.125, "0.13"},
               {2.675, "2.68"},
               {0.005, "0.01"},
               {0.004, "0.00"},
               {-0.004, "0.00"},
               {99.999, "100.00"},
               {123456.789, "123456.79"},
               {1e20, "100000000000000000000.00"},
               {1e-20, "0.00"}};
  for (const auto& c : cases) EXPECT_EQ(FormatFloat2(c.value), c.expected) << c.value;
  // Non-finite values print as upper-case words.
  EXPECT_EQ(FormatFloat2(std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FormatFloat2(-std::numeric_limits<double>::infinity()), "-INF");
}

TEST(IntToStr, WritesTheDecimalValue) { EXPECT_EQ(IntToStr(-12), "-12"); }

}  // namespace
