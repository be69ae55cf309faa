/*
 * Tests ASCII-only text helpers, which fold case and trim only ASCII bytes and leave higher bytes
 * such as 0xC4 as they are.
 */
#include "support/ascii_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AsciiText, CaseMappingAndTrimTouchOnlyAscii) {
  EXPECT_EQ(LowerAscii("AbC\xC4z1"), "abc\xC4z1");
  // The default blanks are spaces and control characters, so \x01 goes as well, while the inner
  // space stays.
  EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(Trim("   "), "");
}

TEST(AsciiText, EqualsIgnoringCaseFoldsOnlyAsciiLetters) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"", "", true},          {"True", "tRUE", true}, {"Service Pack 6", "SERVICE PACK 6", true},
      {"abc", "abd", false},   {"abc", "abcd", false},  // a prefix is not enough
      {"\xC4", "\xE4", false},                          // Latin-1 letters have no case here
      {"@[`{", "@[`{", true},                           // the neighbours of A-Z and a-z
      {"@", "`", false},       {"[", "{", false},
  };
  // Each pair is checked in both orders; "@", "[", "`" and "{" sit just outside the letter ranges
  // and must not fold into each other.
  for (const auto& c : cases) {
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(EqualsIgnoringAsciiCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
  // Texts are compared whole, through any NUL.
  EXPECT_FALSE(EqualsIgnoringAsciiCase(std::string("a\0b", 3), std::string("A\0c", 3)));
}

TEST(AsciiText, TrimDropsTheNamedBlanksOnly) {
  const struct {
    std::string text;
    std::string_view blanks;
    std::string_view trimmed;
  } cases[] = {
      {std::string("\0\x1F x \x7F", 6), kControlsAndSpace, "x \x7F"},
      {"\xA0x\xA0", kControlsAndSpace, "\xA0x\xA0"},  // a no-break space is text
      {" \t\r\nx\x0B\x0C", " \t\r\n", "x\x0B\x0C"},
      {"\r x \r", " \t", "\r x \r"},
      {"", kControlsAndSpace, ""},
      {"\t\t", " \t", ""},
  };
  // Only the named blanks are removed: kControlsAndSpace drops NUL and 0x1F but keeps 0x7F and
  // 0xA0, and with " \t" a CR at either end stops the trim.
  for (const auto& c : cases) EXPECT_EQ(Trim(c.text, c.blanks), c.trimmed) << c.text;
}

}  // namespace
