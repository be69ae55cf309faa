#pragma once

#include <string>
#include <string_view>

// The one text codec of the host. 8-bit game texts are UTF-8 when they are
// valid UTF-8 and Windows-1252 otherwise. Each malformed UTF-8 sequence
// decodes to one U+FFFD, covering the longest prefix that could have begun a
// valid sequence, so a bad byte never swallows a good character after it.

bool IsValidUtf8(std::string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
// An unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::string Windows1252ToUtf8(std::string_view text);
// The text as it is shown: itself when it is valid UTF-8, else read as
// Windows-1252.
std::string DisplayTextToUtf8(std::string_view text);
