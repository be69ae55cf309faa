#include "support/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

#include "support/errors.h"

namespace {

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

TEST(RoundHalfEven, NonFiniteValuesAreBounded) {
  EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
  EXPECT_EQ(RoundHalfEven(1e300), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(RoundHalfEven(-std::numeric_limits<double>::infinity()),
            std::numeric_limits<int64_t>::min());
}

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

TEST(StrToInt, RejectsEverythingElseWithTheMessage) {
  const char* bad[] = {"",    " ",          "-",           "+",          "12a", "12 ",
                       "1.5", "$",          "0x",          "$G",         "abc", "--1",
                       "\t1", "2147483648", "-2147483649", "$100000000", "1e3"};
  for (const char* text : bad) {
    try {
      StrToInt(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid integer value");
    }
  }
}

TEST(StrToInt64, UsesTheFullWidth) {
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
  EXPECT_THROW(StrToInt64("9223372036854775808"), ConversionError);
  EXPECT_THROW(StrToInt64("$10000000000000000"), ConversionError);
}

TEST(ReadInteger, ReportsThePrefixValueAndValidity) {
  EXPECT_EQ(ReadInteger("12a", 32).value, 12);
  EXPECT_FALSE(ReadInteger("12a", 32).complete);
  EXPECT_EQ(ReadInteger("-7a", 32).value, 7);
  EXPECT_EQ(ReadInteger("-7", 32).value, -7);
  EXPECT_TRUE(ReadInteger("-7", 32).complete);
  EXPECT_EQ(ReadInteger("99999999999", 32).value, 999999999);
}

TEST(StrToFloat, ReadsDecimalTextsWhateverTheLocale) {
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a comma locale, when installed
  const struct {
    const char* text;
    double expected;
  } cases[] = {{"0", 0.0},        {"1.5", 1.5}, {"-1.5", -1.5},  {"+2", 2.0},
               {" 3.25 ", 3.25},  {"1.", 1.0},  {".5", 0.5},     {"1e3", 1000.0},
               {"1.5E-2", 0.015}, {"-0", -0.0}, {"1e-400", 0.0}, {"007.50", 7.5}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.expected) << c.text;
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
  EXPECT_EQ(FormatFloat2(std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FormatFloat2(-std::numeric_limits<double>::infinity()), "-INF");
}

TEST(TextHelpers, CaseMappingAndTrimTouchOnlyAscii) {
  EXPECT_EQ(LowerAscii("AbC\xC4z1"), "abc\xC4z1");
  EXPECT_EQ(UpperAscii("AbC\xE4z1"), "ABC\xE4Z1");
  EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(IntToStr(-12), "-12");
}

TEST(Encodings, Utf8ValidityIsStrict) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {{"", true},
               {"plain", true},
               {"\xC3\xA9", true},
               {"\xE2\x82\xAC", true},
               {"\xF0\x9F\x98\x80", true},
               {"\xC3", false},
               {"\xC0\xAF", false},          // overlong
               {"\xE0\x80\xAF", false},      // overlong
               {"\xED\xA0\x80", false},      // surrogate
               {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
               {"\xE9t\xE9", false},         // Windows-1252
               {"\x80", false}};
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(Encodings, Utf16RoundTripAndReplacement) {
  EXPECT_EQ(Utf8ToUtf16("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
            (std::u16string{u'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(u"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // A truncated sequence costs one replacement and keeps the next character.
  EXPECT_EQ(Utf8ToUtf16("\xE2\x82x"), (std::u16string{0xFFFD, u'x'}));
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
}

TEST(Encodings, EightBitTextIsShownAsUtf8OrWindows1252) {
  EXPECT_EQ(Windows1252ToUtf8("\x80\xE9\x81"), "\xE2\x82\xAC\xC3\xA9\xC2\x81");
  EXPECT_EQ(DisplayTextToUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(DisplayTextToUtf8("caf\xE9"), "caf\xC3\xA9");
}

}  // namespace
