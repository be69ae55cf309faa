/*
 * Small helpers for points, integer lists, reading values from text and cleaning up text. The
 * point readers build on the lenient integer reading, so a malformed number reads as whatever was
 * accumulated before the bad character, and nothing is thrown. The boolean reader tries a real
 * number first, then the words True and False. ReplaceAll backs the line-break and entity
 * replacements.
 */
#include "support/string_helpers.h"

#include <algorithm>

#include "support/ascii_text.h"
#include "support/errors.h"
#include "support/number_text.h"

namespace {

// One left-to-right pass; replaced text is not searched again.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  size_t pos = text.find(from);
  if (pos == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  size_t copied = 0;
  // Copies the text between matches, then the replacement. The search resumes after each match, so
  // "aaa" with "aa" replaced by "b" gives "ba".
  while (pos != std::string::npos) {
    out.append(text, copied, pos - copied);
    out.append(to);
    copied = pos + from.size();
    pos = text.find(from, copied);
  }
  out.append(text, copied, std::string::npos);
  text = std::move(out);
}

}  // namespace

bool PointInRect(const TRect& rect, const TPoint& point) {
  return rect.Left <= point.X && point.X <= rect.Right && rect.Top <= point.Y &&
         point.Y <= rect.Bottom;
}

bool IntegerInList(int32_t value, const TIntegers& list) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

void AddInteger(TIntegers& list, int32_t value) { list.push_back(value); }

void AddPoint(TPoints& points, const TPoint& point) { points.push_back(point); }

int32_t StrToNumber(std::string_view text) {
  return static_cast<int32_t>(ReadInteger(text, 32).value);
}

TPoint StrToPoint(std::string_view text) {
  const size_t comma = text.find(',');
  // A text without a comma reads as the point (0, number).
  if (comma == std::string_view::npos) return TPoint{0, StrToNumber(text)};
  return TPoint{StrToNumber(text.substr(0, comma)), StrToNumber(text.substr(comma + 1))};
}

void StrToPoints(std::string_view text, TPoints& points) {
  points.clear();
  if (text.find('(') == std::string_view::npos || text.find(')') == std::string_view::npos) {
    return;
  }
  while (!text.empty()) {
    const size_t open = text.find('(');
    const size_t close = text.find(')');
    // An opening bracket that is never closed ends the list.
    if (close == std::string_view::npos) break;
    // A ")" before the "(" encloses nothing, which reads as the point (0,0).
    const size_t from = open + 1;
    const std::string_view inner =
        close > open ? text.substr(from, close - from) : std::string_view();
    points.push_back(StrToPoint(inner));
    // Drops everything up to and including the ")", so the next search starts after it:
    // "(1,2)(3,4)" gives (1,2) and then (3,4).
    text.remove_prefix(close + 1);
    if (text.find('(') == std::string_view::npos) break;
  }
}

TPoint MassCenter(const TPoints& points) {
  // An empty list gives (0,0) instead of dividing by zero.
  if (points.empty()) return TPoint{};
  int64_t sumX = 0;
  int64_t sumY = 0;
  for (const TPoint& p : points) {
    sumX += p.X;
    sumY += p.Y;
  }
  // The sums are 64-bit so that many large coordinates cannot overflow them. The mean is rounded
  // half to even: X values 1 and 2 average 1.5, which rounds to 2, and 1 and 4 average 2.5, which
  // also rounds to 2.
  const auto count = static_cast<double>(points.size());
  return TPoint{static_cast<int32_t>(RoundHalfEven(static_cast<double>(sumX) / count)),
                static_cast<int32_t>(RoundHalfEven(static_cast<double>(sumY) / count))};
}

std::string BoolToText(bool value) { return value ? "True" : "False"; }

bool TextToBool(std::string_view text) {
  double number = 0.0;
  // Any real-number text counts, and nonzero means true: "0.0" is false, while "2" and "-1e3" are
  // true. The words match in any case.
  if (TryStrToFloat(text, number)) return number != 0.0;
  if (EqualsIgnoringAsciiCase(text, "True")) return true;
  if (EqualsIgnoringAsciiCase(text, "False")) return false;
  throw ConversionError("'" + std::string(text) + "' is not a valid boolean value");
}

size_t PosFrom(std::string_view pattern, std::string_view text, size_t start) {
  // Positions are 1-based, and 0 means not found. A start below 1 counts as 1, and a start past
  // the last place a match could begin returns 0. For example, "b" in "abcb" from 3 is found at
  // index 3, so the result is 4.
  if (pattern.empty() || text.empty() || pattern.size() > text.size()) return 0;
  if (start < 1) start = 1;
  if (start > text.size() - pattern.size() + 1) return 0;
  const size_t found = text.find(pattern, start - 1);
  return found == std::string_view::npos ? 0 : found + 1;
}

std::string FlattenLineBreaks(std::string_view text) {
  std::string out(text);
  // Only CR LF pairs become a blank; a lone CR or LF stays. Each tab becomes one blank.
  ReplaceAll(out, "\r\n", " ");
  std::replace(out.begin(), out.end(), '\t', ' ');
  return out;
}

std::string DecodeEntities(std::string_view text) {
  std::string out(text);
  if (out.find('&') == std::string::npos) return out;
  ReplaceAll(out, "&lt;", "<");
  ReplaceAll(out, "&gt;", ">");
  // "&amp;" is replaced after "&lt;" and "&gt;", so "&amp;lt;" becomes "&lt;" and is not decoded a
  // second time.
  ReplaceAll(out, "&amp;", "&");
  ReplaceAll(out, "&apos;", "'");
  ReplaceAll(out, "&quot;", "\"");
  return out;
}
