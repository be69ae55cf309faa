#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Small helpers shared by the script services and the XML parser: integer
// and point lists, the lenient number and point readers for script strings,
// Boolean texts and a few text helpers. Strings are 8-bit; text positions
// are 1-based with 0 meaning "not found".

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

using TIntegers = std::vector<int32_t>;
using TPoints = std::vector<TPoint>;

// All four edges belong to the rectangle.
bool PointInRect(const TRect& rect, const TPoint& point);
bool IntegerInList(int32_t value, const TIntegers& list);
void AddInteger(TIntegers& list, int32_t value);
void AddPoint(TPoints& points, const TPoint& point);

// Never fails: the value of the longest readable prefix of an integer text
// (leading blanks, sign, decimal or "$" / "x" / "0x" hexadecimal). A "-" is
// applied only when the whole text is a valid number: '12a' -> 12, '' -> 0,
// '-7' -> -7, '-7a' -> 7.
int32_t StrToNumber(std::string_view text);
// 'x,y' -> (x, y); without a "," the whole text is Y and X is 0.
TPoint StrToPoint(std::string_view text);
// '(x,y)(x,y)...' -> the points; text between the brackets is ignored. The
// list is cleared first (its storage is reused).
void StrToPoints(std::string_view text, TPoints& points);
// The mean of the points, each coordinate rounded halves-to-even; (0,0) for
// an empty list.
TPoint MassCenter(const TPoints& points);

// "True" / "False".
std::string BoolToText(bool value);
// A real number is true when it is not 0; otherwise "True" or "False" in any
// case. Anything else raises ConversionError "'<text>' is not a valid boolean
// value".
bool TextToBool(std::string_view text);

// The 1-based position of the first occurrence of pattern in text at or
// after start (values below 1 count as 1), or 0.
size_t PosFrom(std::string_view pattern, std::string_view text, size_t start);
// Every CR LF pair becomes one blank, then every TAB one blank; a lone CR or
// LF stays.
std::string FlattenLineBreaks(std::string_view text);
// Replaces "&lt;", "&gt;", "&amp;", "&apos;" and "&quot;", one pass over the
// whole text each, in that order ('&amp;quot;' therefore ends as a double
// quote). No other entity is known.
std::string DecodeEntities(std::string_view text);
