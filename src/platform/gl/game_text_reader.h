#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace glp {

// The code points of an 8-bit game text, one at a time and without a copy
// of the text: UTF-8 when the whole text is valid UTF-8, otherwise
// Windows-1252 (read in small parts).
class GameTextReader {
 public:
  explicit GameTextReader(std::string_view text);

  // The next code point; false at the end.
  bool Next(char32_t& point);
  // Goes past the next line break; false when there is none.
  bool SkipLine();

 private:
  std::string_view text_;
  size_t at_ = 0;  // in text_
  bool utf8_;
  std::string part_;  // Windows-1252 text read so far, as UTF-8
  size_t partAt_ = 0;
};

}  // namespace glp
