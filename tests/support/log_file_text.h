#pragma once

#include <string>
#include <vector>

// The text of log files as tests expect and read it.

// The footer a log ends with, as its file holds it, for the given counters.
inline std::string ExpectedLogFooter(int errors, int warnings, int hints) {
  const std::string crLf = "\r\n";
  const std::string blanks(80, ' ');
  return std::string(80, '-') + crLf + "[ Errors : " + std::to_string(errors) +
         " ,  Warnings : " + std::to_string(warnings) + " ,  Hints : " + std::to_string(hints) +
         " ]" + crLf + blanks + crLf + blanks + crLf + blanks + crLf;
}

// The text split at CR LF; a last line without its CR LF is kept.
inline std::vector<std::string> LogLines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < text.size();) {
    const size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}
