/*
 * Converts between UTF-8, UTF-16 and Windows-1252 through one shared decoder and one shared
 * encoder. DecodeUtf8At reads one code point and advances an index, and IsValidUtf8 and
 * Utf8ToUtf16 drive it in a loop. AppendUtf8 writes one code point for the other converters.
 * DisplayTextToUtf8 decides between the two readings by a full validity check.
 */
#include "support/text_encoding.h"

namespace {

// UTF-8 decoding of one code point at text[i]. Invalid input yields U+FFFD and
// advances over the longest prefix that could have started a valid sequence,
// so one bad byte never swallows a good character after it.
char32_t DecodeUtf8At(std::string_view text, size_t& i, bool& valid) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  valid = true;
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  // low and high bound the next continuation byte. The narrower ranges set below for E0, ED, F0
  // and F4 reject overlong forms, surrogates and values above U+10FFFF, and they apply to the
  // first continuation byte only.
  int needed = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    // C0, C1, F5 to FF and stray continuation bytes are each one bad byte.
    ++i;
    valid = false;
    return 0xFFFD;
  }
  ++i;
  for (int k = 0; k < needed; ++k) {
    // A bad continuation byte is not consumed, so it is read again as a new lead: E2 82 41 gives
    // U+FFFD for E2 82, then 'A'.
    if (i >= text.size() || byte(i) < low || byte(i) > high) {
      valid = false;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i) & 0x3F);
    ++i;
    low = 0x80;
    high = 0xBF;
  }
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Windows-1252 bytes 0x80-0x9F. The five unassigned bytes map to the C1
// control of the same number, as the platform's own conversion does.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

bool IsValidUtf8(std::string_view text) {
  size_t i = 0;
  bool valid = true;
  while (i < text.size()) {
    DecodeUtf8At(text, i, valid);
    if (!valid) return false;
  }
  return true;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Each byte yields at most one UTF-16 unit, so the byte count is enough room.
  out.reserve(text.size());
  size_t i = 0;
  bool valid = true;
  while (i < text.size()) {
    // valid is ignored here, so malformed input becomes U+FFFD in the output.
    const char32_t cp = DecodeUtf8At(text, i, valid);
    // U+1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
    if (cp >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A high surrogate is joined only when a low one follows. A lone low surrogate, or a high one
    // at the end, falls to the next branch.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // an unpaired surrogate
    }
    AppendUtf8(out, cp);
  }
  return out;
}

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x80 and from 0xA0 up keep their value as code point, so 0xE9 becomes U+00E9,
    // written as C3 A9.
    AppendUtf8(out, byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : byte);
  }
  return out;
}

std::string DisplayTextToUtf8(std::string_view text) {
  // One malformed sequence anywhere makes the whole text be read as Windows-1252.
  return IsValidUtf8(text) ? std::string(text) : Windows1252ToUtf8(text);
}
