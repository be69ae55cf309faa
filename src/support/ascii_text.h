#pragma once

#include <string>
#include <string_view>

// Case and blanks of the game's 8-bit texts, one notion for every caller.
// Only A-Z and a-z have a case, whatever the C locale says: a script can
// change that locale, and names must not start matching differently then.

constexpr char LowerAsciiChar(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string LowerAscii(std::string_view text);
// Equal once both are lowered; nothing is copied, so it suits lookups made
// for every draw of every frame.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Every control character and the space (0x00-0x20): what the game's texts,
// its XML and the system's own strings are trimmed of.
inline constexpr std::string_view kControlsAndSpace{
    "\0\1\2\3\4\5\6\7\10\11\12\13\14\15\16\17\20\21\22\23\24\25\26\27\30\31\32\33\34\35\36\37 ",
    33};
// The text without the blanks at either end; a view into text. Files of
// other programs name their own blanks, as their readers do.
std::string_view Trim(std::string_view text, std::string_view blanks = kControlsAndSpace);
