// Any bytes through the number, point, Boolean and text helpers: nothing may
// crash, strict and lenient readers must agree, and the encodings must round
// trip.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/ascii_text.h"
#include "support/errors.h"
#include "support/number_text.h"
#include "support/string_helpers.h"
#include "support/text_encoding.h"
#include "support/zun_hash.h"

namespace {

// Aborts, so the fuzzer records the input as a failure.
void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckIntegers(std::string_view text) {
  // Called outside any try block, so a ConversionError from the lenient reader ends the run.
  const int32_t lenient = StrToNumber(text);
  bool strict32 = false;
  try {
    const int32_t value = StrToInt(text);
    strict32 = true;
    Require(value == lenient);
  } catch (const ConversionError&) {
  }
  try {
    const int64_t value = StrToInt64(text);
    // A valid 32-bit text reads the same at 64 bits unless hexadecimal wraps.
    if (strict32 && text.find_first_of("$xX") == std::string_view::npos) {
      Require(value == lenient);
    }
  } catch (const ConversionError&) {
    // Any text the 32-bit reader accepts must also be accepted at 64 bits.
    Require(!strict32);
  }
}

void CheckReals(std::string_view text) {
  double value = 0.0;
  const bool valid = TryStrToFloat(text, value);
  try {
    // The equality is checked before validity, so StrToFloat accepting a text that TryStrToFloat
    // rejects aborts here.
    Require(StrToFloat(text) == value || std::isnan(value));
    Require(valid);
  } catch (const ConversionError&) {
    Require(!valid);
  }
  if (valid) {
    Require(std::isfinite(value));
    Require(!FormatFloat2(value).empty());
    const int64_t rounded = RoundHalfEven(value);
    // Below 1e15 the rounded integer is exact as a double, so it must lie within 0.5; for example,
    // 2.5 may give 2 or 3.
    if (std::fabs(value) < 1e15) Require(std::fabs(static_cast<double>(rounded) - value) <= 0.5);
  }
  try {
    const bool flag = TextToBool(text);
    // A text read as a valid number must give false exactly when it is zero, and only a text that
    // is not a number may be refused.
    if (valid) Require(flag == (value != 0.0));
  } catch (const ConversionError&) {
    Require(!valid);
  }
}

void CheckPoints(std::string_view text) {
  TPoints points;
  StrToPoints(text, points);
  // Every point ends at a ")".
  Require(points.size() <= static_cast<size_t>(std::count(text.begin(), text.end(), ')')));
  // MassCenter must survive an empty list; its result and StrToPoint's are not checked.
  const TPoint center = MassCenter(points);
  (void)center;
  (void)StrToPoint(text);
}

void CheckText(std::string_view text) {
  const size_t half = text.size() / 2;
  const std::string_view pattern = text.substr(0, half);
  const std::string_view haystack = text.substr(half);
  const size_t start = text.empty() ? 1 : static_cast<unsigned char>(text[0]) % 8;
  // PosFrom's result is one-based, and 0 means not found. For "abab" the pattern is "ab", the
  // start is 'a' % 8 = 1, and 1 points at haystack offset 0.
  const size_t found = PosFrom(pattern, haystack, start);
  if (found != 0) Require(haystack.substr(found - 1, pattern.size()) == pattern);
  // Decoding entities, flattening line breaks and trimming never lengthen the text.
  Require(DecodeEntities(text).size() <= text.size());
  Require(FlattenLineBreaks(text).size() <= text.size());
  Require(Trim(text).size() <= text.size());
}

void CheckEncodings(std::string_view text) {
  const std::string fromUtf16 = Utf16ToUtf8(Utf8ToUtf16(text));
  Require(IsValidUtf8(fromUtf16));
  // Valid UTF-8 survives the trip through UTF-16 unchanged, and anything else still comes back as
  // valid UTF-8.
  if (IsValidUtf8(text)) Require(fromUtf16 == text);
  Require(IsValidUtf8(Windows1252ToUtf8(text)));
  Require(IsValidUtf8(DisplayTextToUtf8(text)));
}

void CheckHash(std::string_view text) {
  // The map is static and persists across inputs; each key is removed again before returning.
  static TZunHash map;
  Require(TZunHash::HashKey(text) != 0);
  map.Put(text, 7);
  int32_t bucket = 0;
  int32_t entry = 0;
  Require(map.Find(text, bucket, entry));
  Require(map.Buckets[bucket][entry].Value == 7);
  map.Remove(text);
  Require(!map.Find(text, bucket, entry));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckIntegers(text);
  CheckReals(text);
  CheckPoints(text);
  CheckText(text);
  CheckEncodings(text);
  CheckHash(text);
  return 0;
}
