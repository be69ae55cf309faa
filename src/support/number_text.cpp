/*
 * Converts between numbers and text without consulting the locale. ReadInteger accumulates decimal
 * or hexadecimal digits up to a limit set by the width, and reports whether the whole text was
 * read; StrToInt and StrToInt64 throw when it was not. For reals, ShapeOfFloat checks and trims
 * the text before std::from_chars reads it. FormatFloat2 prints fifteen significant digits in
 * scientific form, then shifts and rounds that digit string to hundredths.
 */
#include "support/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "support/errors.h"

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

[[noreturn]] void ThrowNotInteger(std::string_view text) {
  throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
}

// Checks the shape of a real number text and returns the part std::from_chars
// reads (no blanks, no leading "+"), or false. Sets orderHint to an estimate
// of the decimal exponent of the first significant digit so that a range
// error can be told apart as overflow or underflow.
bool ShapeOfFloat(std::string_view text, std::string_view& number, bool& negative,
                  long long& orderHint) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  const size_t start = i;
  long long integerDigits = 0;
  long long leadingFractionZeros = 0;
  bool significantSeen = false;
  size_t mantissaDigits = 0;
  while (i < n && IsDigit(text[i])) {
    // Integer digits are counted from the first non-zero digit, so "00123" counts 3.
    if (text[i] != '0') significantSeen = true;
    if (significantSeen) ++integerDigits;
    ++mantissaDigits;
    ++i;
  }
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) {
      if (text[i] != '0') significantSeen = true;
      // Counts the zeros after the point that come before any significant digit: "0.005" counts 2.
      if (!significantSeen) ++leadingFractionZeros;
      ++mantissaDigits;
      ++i;
    }
  }
  // A text holding only a sign, a point or blanks has no mantissa digit and is refused. Both "5."
  // and ".5" pass.
  if (mantissaDigits == 0) return false;
  long long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponentNegative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exponentNegative = text[i] == '-';
      ++i;
    }
    const size_t exponentStart = i;
    while (i < n && IsDigit(text[i])) {
      // Digits past this size are still consumed but no longer added, so a huge exponent cannot
      // overflow.
      if (exponent < 100000000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (i == exponentStart) return false;
    if (exponentNegative) exponent = -exponent;
  }
  const size_t end = i;
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return false;
  number = text.substr(start, end - start);
  // The power of ten of the first significant digit: "123e2" gives 2 + 2 = 4, and "0.005" gives -2
  // - 1 = -3.
  orderHint = (integerDigits > 0 ? integerDigits - 1 : -leadingFractionZeros - 1) + exponent;
  return true;
}

// Adds one to a string of decimal digits.
void IncrementDigits(std::string& digits) {
  // Carries from the right, so "199" becomes "200". An all-nines string such as "99" becomes "100"
  // through the insertion below.
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

IntegerReading ReadInteger(std::string_view text, int bits) {
  IntegerReading reading;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  // The sign comes before the prefix. A "$", "x" or "X", or a "0x", switches to base 16.
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  const uint64_t width64 = bits == 64 ? ~uint64_t{0} : 0xFFFFFFFFull;
  const uint64_t signedMax = width64 >> 1;
  // Hexadecimal may use the whole width as unsigned. Decimal stops at the signed maximum, or one
  // more when negative, so the minimum can still be read. At 32 bits the limits are 4294967295,
  // 2147483647 and 2147483648.
  const uint64_t limit = base == 16 ? width64 : (negative ? signedMax + 1 : signedMax);

  uint64_t magnitude = 0;
  bool anyDigit = false;
  bool stopped = false;
  for (; i < n; ++i) {
    const int digit = base == 16 ? HexDigitValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
    // The test is rearranged so it cannot overflow. Reading "2147483648" at 32 bits without a sign
    // stops at the last 8: 214748364 > (2147483647 - 8) / 10, so the text is not complete.
    if (digit < 0 || magnitude > (limit - static_cast<uint64_t>(digit)) / base) {
      stopped = true;
      break;
    }
    magnitude = magnitude * base + static_cast<uint64_t>(digit);
    anyDigit = true;
  }
  reading.complete = anyDigit && !stopped;
  // Two's complement wrap at the requested width: hexadecimal texts use the
  // full unsigned range, and a negation applies only to a valid text.
  uint64_t bitsValue = magnitude;
  if (negative && reading.complete) bitsValue = uint64_t{0} - bitsValue;
  reading.value = bits == 64 ? static_cast<int64_t>(bitsValue)
                             : static_cast<int32_t>(static_cast<uint32_t>(bitsValue));
  return reading;
}

int64_t RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // The clamps come before the cast, because converting a double outside the int64 range is
  // undefined. The literal rounds to 2^63, so this test catches every value that is too large.
  if (value >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  const double floorValue = std::floor(value);
  const double fraction = value - floorValue;  // exact in double arithmetic
  double rounded = floorValue;
  // Rounds up above a half, and at exactly a half only from an odd floor. For 3.5 the floor is 3,
  // odd, so the result is 4. For -2.5 the floor is -3, odd, so the result is -2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floorValue, 2.0) != 0.0)) {
    rounded = floorValue + 1.0;
  }
  return static_cast<int64_t>(rounded);
}

int32_t StrToInt(std::string_view text) {
  const IntegerReading reading = ReadInteger(text, 32);
  if (!reading.complete) ThrowNotInteger(text);
  return static_cast<int32_t>(reading.value);
}

int64_t StrToInt64(std::string_view text) {
  const IntegerReading reading = ReadInteger(text, 64);
  if (!reading.complete) ThrowNotInteger(text);
  return reading.value;
}

bool TryStrToFloat(std::string_view text, double& value) {
  std::string_view number;
  bool negative = false;
  long long orderHint = 0;
  if (!ShapeOfFloat(text, number, negative, orderHint)) return false;
  double parsed = 0.0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), parsed);
  if (end != number.data() + number.size()) return false;
  // from_chars reports out of range for magnitudes that are too large and too small alike;
  // orderHint tells the two apart. So "1e400" is refused and "1e-400" reads as zero.
  if (error == std::errc::result_out_of_range) {
    if (orderHint >= 0) return false;  // too large for a double
    parsed = negative ? -0.0 : 0.0;    // too small: reads as zero
  } else if (error != std::errc()) {
    return false;
  }
  // The sign was cut off before from_chars read the text, so it is applied here.
  value = negative ? -parsed : parsed;
  return true;
}

double StrToFloat(std::string_view text) {
  double value = 0.0;
  if (!TryStrToFloat(text, value)) {
    throw ConversionError("'" + std::string(text) + "' is not a valid floating point value");
  }
  return value;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string FormatFloat2(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  const bool negative = std::signbit(value);
  // Fifteen significant digits: "d.dddddddddddddde[+-]x".
  char buffer[64];
  // Precision 14 after the point gives fifteen significant digits: 2.675 prints as
  // 2.67500000000000e+00.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::scientific, 14);
  const std::string_view scientific(buffer, static_cast<size_t>(result.ptr - buffer));
  const size_t ePos = scientific.find('e');
  std::string digits;
  for (char c : scientific.substr(0, ePos)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  // A "+" in the exponent is skipped before from_chars reads it; a "-" is read as part of the
  // exponent.
  std::from_chars(scientific.data() + ePos + 1 + (scientific[ePos + 1] == '+' ? 1 : 0),
                  scientific.data() + scientific.size(), exponent);
  // digits * 10^(exponent - 14) is the value; we want it times 100 as an integer.
  const int shift = exponent - 14 + 2;
  std::string hundredths;
  if (shift >= 0) {
    hundredths = digits + std::string(static_cast<size_t>(shift), '0');
  } else if (-shift <= static_cast<int>(digits.size())) {
    const size_t keep = digits.size() - static_cast<size_t>(-shift);
    hundredths = digits.substr(0, keep);
    // When nothing is kept, the value starts as 0 and only rounding can lift it: 0.005 has shift
    // -15, keeps no digit and rounds to one hundredth, giving 0.01.
    if (hundredths.empty()) hundredths = "0";
    // Rounds half away from zero on the first digit cut off. For 2.675 the digits 267500000000000
    // keep 267, and the next digit 5 raises that to 268, printed as 2.68.
    if (digits[keep] >= '5') IncrementDigits(hundredths);
  } else {
    // An exponent below -13 leaves every digit beyond the hundredths, so the value prints as 0.00.
    hundredths = "0";
  }
  const size_t firstNonZero = hundredths.find_first_not_of('0');
  hundredths = firstNonZero == std::string::npos ? "0" : hundredths.substr(firstNonZero);
  const bool zero = hundredths == "0";
  // Pads to at least three digits so that a units digit stands before the point: "5" becomes "005"
  // and prints as 0.05.
  if (hundredths.size() < 3) hundredths.insert(0, 3 - hundredths.size(), '0');
  hundredths.insert(hundredths.size() - 2, 1, '.');
  // A value that rounds to zero prints without a sign, so -0.001 gives "0.00".
  return (negative && !zero ? "-" : "") + hundredths;
}
