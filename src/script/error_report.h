#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The report of a script error. Lua names the line of a chunk run from text
// as `[string "..."]:LINE: text`; the report is CR LF and the message, then
// for each bundle line from LINE - 2 to LINE + 3 that exists, CR LF and the
// line numbered as "    [10]: text", the number right-aligned in six columns.
struct ErrorReport {
  std::string message;  // the message as reported and logged
  std::string text;
  std::vector<std::string> contextLines;  // also logged, one message each
};

// Lines of the bundle that came from a file of their own (the sound table
// appended to the scripts): from firstLine (0-based) up to the next part or
// the end. An error on one of them is reported as "file:N: text" with the
// file's own line numbers, and its context lines stay within the file.
struct SourcePart {
  std::string file;
  std::size_t firstLine = 0;
};

// A message without "]:" gives the message alone. When the text between the
// first "]:" and the next ":" is not a decimal integer, the report is the
// conversion error's text and has no context lines.
ErrorReport BuildErrorReport(const std::string& message, const std::vector<std::string>& source,
                             const std::vector<SourcePart>& parts = {});

// The message for a callback the scripts did not define (or defined as
// something that cannot be called), in place of Lua's bare "attempt to call
// a nil value", which names no function.
std::string UncallableCallbackMessage(const std::string& name, const std::string& luaMessage,
                                      bool undefined);
