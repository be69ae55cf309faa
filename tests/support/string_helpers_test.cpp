/*
 * Covers the small text and geometry helpers: rectangle tests, list appends, lenient number and
 * point readers, rounding of centres, boolean text, 1-based searching, line-break flattening and
 * entity decoding. The lenient readers never throw and return what the leading text yields;
 * TextToBool raises ConversionError with a fixed message.
 */
#include "support/string_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "support/errors.h"

namespace {

// Both corners and all edges count as inside; one pixel beyond any edge is outside.
TEST(PointInRect, EdgesBelongToTheRectangle) {
  const TRect rect{10, 20, 30, 40};
  const struct {
    TPoint point;
    bool inside;
  } cases[] = {{{10, 20}, true}, {{30, 40}, true},  {{30, 20}, true},  {{20, 30}, true},
               {{9, 30}, false}, {{31, 30}, false}, {{20, 19}, false}, {{20, 41}, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(PointInRect(rect, c.point), c.inside) << c.point.X << "," << c.point.Y;
  }
}

TEST(Lists, IntegersAndPointsAppend) {
  TIntegers list;
  EXPECT_FALSE(IntegerInList(0, list));
  AddInteger(list, 5);
  AddInteger(list, -3);
  EXPECT_TRUE(IntegerInList(-3, list));
  EXPECT_FALSE(IntegerInList(4, list));
  TPoints points;
  AddPoint(points, {1, 2});
  EXPECT_EQ(points, (TPoints{{1, 2}}));
}

// The value of the readable prefix comes back instead of an error: "12a" gives 12, "-7a" drops its
// sign to 7, an overflowing decimal keeps 2147483647 and a leading tab gives 0.
TEST(StrToNumber, ReadsThePrefixAndNeverFails) {
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {{"", 0},
               {"42", 42},
               {" 42", 42},
               {"$1F", 31},
               {"0x10", 16},
               {"x1f", 31},
               {"abc", 0},
               {"12a", 12},
               {"-7", -7},
               {"-7a", 7},
               {"+5", 5},
               {"\t5", 0},
               {"5 ", 5},
               {"-", 0},
               {"$", 0},
               {"2147483647", 2147483647},
               {"-2147483648", INT32_MIN},
               {"21474836479", 2147483647},
               {"$FFFFFFFF", -1},
               {"1.9", 1}};
  for (const auto& c : cases) EXPECT_EQ(StrToNumber(c.text), c.expected) << c.text;
}

// Text without a comma goes to Y, so "7" gives (0,7); anything after a second comma is ignored.
TEST(StrToPoint, SplitsAtTheFirstComma) {
  EXPECT_EQ(StrToPoint("10,20"), (TPoint{10, 20}));
  EXPECT_EQ(StrToPoint("10, 20"), (TPoint{10, 20}));
  EXPECT_EQ(StrToPoint("-3,$10"), (TPoint{-3, 16}));
  EXPECT_EQ(StrToPoint("7"), (TPoint{0, 7}));
  EXPECT_EQ(StrToPoint("1,2,3"), (TPoint{1, 2}));
  EXPECT_EQ(StrToPoint(""), (TPoint{0, 0}));
}

TEST(StrToPoints, ReadsBracketedPairs) {
  const struct {
    const char* text;
    TPoints expected;
  } cases[] = {
      {"(10,20)(30,40)", {{10, 20}, {30, 40}}},
      {"junk(1,2) and (3,4)tail", {{1, 2}, {3, 4}}},
      {"(1,2", {}},
      {"1,2)", {}},
      {"", {}},
      {"()", {{0, 0}}},
      {"(1,2)(3,4", {{1, 2}}},
      {")(1,2)", {{0, 0}, {1, 2}}},
      {"(5)", {{0, 5}}},
  };
  // The list starts non-empty to show that each call clears it first.
  TPoints points{{9, 9}};
  // Each "(" with a later ")" yields one StrToPoint pair; an unmatched bracket yields nothing, and
  // ")(1,2)" gives an extra (0,0) first.
  for (const auto& c : cases) {
    StrToPoints(c.text, points);
    EXPECT_EQ(points, c.expected) << c.text;
  }
}

// Coordinate sums are divided by the count and rounded half to even: (5,3) over two gives
// (2.5,1.5), hence (2,2), and (-3,0) over two gives (-2,0).
TEST(MassCenter, RoundsHalvesToEven) {
  EXPECT_EQ(MassCenter({}), (TPoint{0, 0}));
  EXPECT_EQ(MassCenter({{0, 0}, {5, 3}}), (TPoint{2, 2}));
  EXPECT_EQ(MassCenter({{0, 0}, {7, 3}}), (TPoint{4, 2}));
  EXPECT_EQ(MassCenter({{-1, 0}, {-2, 0}}), (TPoint{-2, 0}));
  EXPECT_EQ(MassCenter({{1, 1}, {2, 2}, {4, 4}}), (TPoint{2, 2}));
}

TEST(BoolText, TrueAndFalseAreCapitalised) {
  EXPECT_EQ(BoolToText(true), "True");
  EXPECT_EQ(BoolToText(false), "False");
}

// Any number counts, non-zero being true and surrounding blanks allowed, and the words are matched
// without regard to case.
TEST(BoolText, TextToBoolReadsNumbersAndNames) {
  const struct {
    const char* text;
    bool expected;
  } cases[] = {{"TRUE", true}, {"true", true},   {"True", true},   {"1", true},
               {"-1", true},   {"0.5", true},    {" 2 ", true},    {"0", false},
               {"0.0", false}, {"false", false}, {"FALSE", false}, {"-0", false}};
  for (const auto& c : cases) EXPECT_EQ(TextToBool(c.text), c.expected) << c.text;
}

TEST(BoolText, OtherTextsRaiseWithTheMessage) {
  // " true" fails although " 2 " passes: blanks are allowed around numbers only.
  for (const char* text : {"yes", "", " true", "1,0", "T"}) {
    try {
      TextToBool(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.what(), "'" + std::string(text) + "' is not a valid boolean value");
    }
  }
}

// Positions are 1-based and 0 means not found; start 0 behaves like 1, and an empty pattern or a
// start past the text gives 0.
TEST(PosFrom, FindsFromTheStartPosition) {
  const struct {
    const char* pattern;
    const char* text;
    size_t start;
    size_t expected;
  } cases[] = {{"b", "abcabc", 1, 2},  {"b", "abcabc", 2, 2},  {"b", "abcabc", 3, 5},
               {"bc", "abcabc", 5, 5}, {"bc", "abcabc", 6, 0}, {"", "abc", 1, 0},
               {"a", "", 1, 0},        {"x", "abc", 1, 0},     {"a", "abc", 0, 1},
               {"abcd", "abc", 1, 0},  {"c", "abc", 3, 3},     {"c", "abc", 4, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(PosFrom(c.pattern, c.text, c.start), c.expected)
        << c.pattern << " in " << c.text << " from " << c.start;
  }
}

// Only complete CR LF pairs become one blank, so in "\r\r\n\n" the lone CR and LF stay.
TEST(FlattenLineBreaks, OnlyPairsAndTabsBecomeBlanks) {
  EXPECT_EQ(FlattenLineBreaks("a\r\nb\tc"), "a b c");
  EXPECT_EQ(FlattenLineBreaks("a\rb\nc"), "a\rb\nc");
  EXPECT_EQ(FlattenLineBreaks("\r\r\n\n"), "\r \n");
}

// Decoding runs entity by entity: &lt; before &amp;, so "&amp;lt;" keeps "&lt;", but &amp; before
// &quot;, so "&amp;quot;" ends as a quote; unknown entities stay as written.
TEST(DecodeEntities, KnownEntitiesInOrder) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"&lt;a&gt;", "<a>"}, {"b&amp;c", "b&c"},   {"&apos;x&apos;", "'x'"},       {"&quot;", "\""},
      {"&amp;quot;", "\""}, {"&amp;lt;", "&lt;"}, {"&nbsp;&#65;", "&nbsp;&#65;"}, {"&&lt;", "&<"},
      {"plain", "plain"}};
  for (const auto& c : cases) EXPECT_EQ(DecodeEntities(c.text), c.expected) << c.text;
}

}  // namespace
