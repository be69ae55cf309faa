#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Conversions between numbers and the game's 8-bit texts. They never look at
// the C locale: the decimal separator is always ".".

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2). NaN gives 0; values beyond the 64-bit range give
// the nearest end of it.
int64_t RoundHalfEven(double value);

// Strict integer texts: optional leading blanks, an optional "+" or "-", then
// decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X".
// Anything else, an empty text or a value out of range raises ConversionError
// "'<text>' is not a valid integer value". Hexadecimal texts may use the full
// unsigned width and wrap ("$FFFFFFFF" is -1).
int32_t StrToInt(std::string_view text);
int64_t StrToInt64(std::string_view text);

// Strict real number: optional blanks around, optional sign, digits with an
// optional "." part, optional exponent ("1.5e-3"). Raises ConversionError
// "'<text>' is not a valid floating point value".
double StrToFloat(std::string_view text);
// The same reading without the error.
bool TryStrToFloat(std::string_view text, double& value);

std::string IntToStr(int64_t value);

// The value with exactly two decimals ("0.00"): -1.5 -> "-1.50", 2.675 ->
// "2.68" (rounded on the value's 15 significant digits, halves away from
// zero, as the format of the system does). NaN and infinities give "NAN",
// "INF" and "-INF".
std::string FormatFloat2(double value);

// The reading behind the integer conversions, for callers that want the
// lenient result: value is what was accumulated up to the first character
// that is not a digit, or up to the digit that would overflow the width
// (32 or 64 bits); a "-" applies only when the whole text was valid, which
// complete tells.
struct IntegerReading {
  int64_t value = 0;
  bool complete = false;
};
IntegerReading ReadInteger(std::string_view text, int bits);
