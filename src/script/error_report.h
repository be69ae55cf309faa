#pragma once

#include <string>
#include <vector>

// The report of a script error. Lua names the line of a chunk run from text
// as `[string "..."]:LINE: text`; the report is CR LF and the message, then
// for each bundle line from LINE - 2 to LINE + 3 that exists, CR LF and the
// line numbered as "    [10]: text", the number right-aligned in six columns.
struct ErrorReport {
  std::string text;
  std::vector<std::string> contextLines;  // also logged, one message each
};

// A message without "]:" gives the message alone. When the text between the
// first "]:" and the next ":" is not a decimal integer, the report is the
// conversion error's text and has no context lines.
ErrorReport BuildErrorReport(const std::string& message, const std::vector<std::string>& source);
