/*
 * Tests the UTF-8 checks and conversions: strict validity, round trips through UTF-16 with
 * surrogate pairs, one replacement character per byte that cannot start a valid sequence, and the
 * fallback that shows 8-bit text as UTF-8 when it is valid and as Windows-1252 otherwise.
 */
#include "support/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Overlong forms, surrogates, values above U+10FFFF, cut-short and stray continuation bytes all
// fail.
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
  // A code point above U+FFFF becomes a surrogate pair, and the reverse joins it again.
  EXPECT_EQ(Utf8ToUtf16("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
            (std::u16string{u'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16ToUtf8(u"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  // A truncated sequence costs one replacement and keeps the next character.
  EXPECT_EQ(Utf8ToUtf16("\xE2\x82x"), (std::u16string{0xFFFD, u'x'}));
  // A lone high surrogate becomes U+FFFD in its three-byte UTF-8 form.
  EXPECT_EQ(Utf16ToUtf8(std::u16string{0xD800, u'x'}), "\xEF\xBF\xBDx");
}

// A truncated lead costs one U+FFFD, but bytes that can never form a valid sequence cost one each,
// hence three for the surrogate before 'z'.
TEST(Encodings, MalformedUtf8BecomesReplacementCharacters) {
  const struct {
    const char* text;
    std::u16string units;
  } cases[] = {
      {"", u""},
      {"a\xC3", u"a\uFFFD"},                              // cut short at the end
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // overlong: no byte starts a sequence
      {"\xED\xA0\x80z", u"\uFFFD\uFFFD\uFFFDz"},          // a surrogate's bytes
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xFF\x80", u"\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.text), c.units) << c.text;
}

TEST(Encodings, EightBitTextIsShownAsUtf8OrWindows1252) {
  // Each byte maps through the code page: 0x80 becomes a three-byte sequence, while 0x81 keeps its
  // value as U+0081.
  EXPECT_EQ(Windows1252ToUtf8("\x80\xE9\x81"), "\xE2\x82\xAC\xC3\xA9\xC2\x81");
  EXPECT_EQ(DisplayTextToUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
  // Invalid UTF-8 is read as Windows-1252 instead.
  EXPECT_EQ(DisplayTextToUtf8("caf\xE9"), "caf\xC3\xA9");
}

}  // namespace
