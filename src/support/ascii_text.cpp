/*
 * Case folding for A-Z only and trimming, all on plain bytes; Trim returns a view into its
 * argument.
 */
#include "support/ascii_text.h"

#include <algorithm>

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerAsciiChar(c);
  return out;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAsciiChar(x) == LowerAsciiChar(y);
         });
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  // "  ab " gives first 2, last 3 and the view "ab"; a text of blanks only has already returned
  // empty.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
