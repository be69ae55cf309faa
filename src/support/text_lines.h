#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits a text file's content into lines at CR LF, a lone CR or a lone LF;
// a line end at the very end starts no further line.
std::vector<std::string> SplitTextLines(std::string_view text);

// Joins lines, each followed by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);
