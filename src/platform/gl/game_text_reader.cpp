#include "platform/gl/game_text_reader.h"

#include <cstring>

#include "support/text_encoding.h"

namespace glp {

namespace {

// Bytes of Windows-1252 text made UTF-8 at a time.
constexpr size_t kPart = 1024;

// One code point of text known to be valid UTF-8.
char32_t DecodeValidUtf8(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  char32_t point = length == 1   ? lead
                   : length == 2 ? lead & 0x1Fu
                   : length == 3 ? lead & 0x0Fu
                                 : lead & 0x07u;
  for (int k = 1; k < length; ++k) {
    point = (point << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3Fu);
  }
  at += static_cast<size_t>(length);
  return point;
}

}  // namespace

GameTextReader::GameTextReader(std::string_view text) : text_(text), utf8_(IsValidUtf8(text)) {}

bool GameTextReader::Next(char32_t& point) {
  if (utf8_) {
    if (at_ >= text_.size()) return false;
    point = DecodeValidUtf8(text_, at_);
    return true;
  }
  if (partAt_ >= part_.size()) {
    if (at_ >= text_.size()) return false;
    const std::string_view next = text_.substr(at_, kPart);
    at_ += next.size();
    part_ = Windows1252ToUtf8(next);
    partAt_ = 0;
  }
  point = DecodeValidUtf8(part_, partAt_);
  return true;
}

bool GameTextReader::SkipLine() {
  // A line break is the byte 0x0A in either encoding, and no other byte.
  if (!utf8_) {
    const size_t inPart = part_.find('\n', partAt_);
    if (inPart != std::string::npos) {
      partAt_ = inPart + 1;
      return true;
    }
    partAt_ = part_.size();
  }
  const void* found = std::memchr(text_.data() + at_, '\n', text_.size() - at_);
  if (found == nullptr) {
    at_ = text_.size();
    return false;
  }
  at_ = static_cast<size_t>(static_cast<const char*>(found) - text_.data()) + 1;
  return true;
}

}  // namespace glp
