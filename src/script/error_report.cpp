/*
 * Turns a script error message containing "]:LINE" into a report. It parses the line number and
 * finds the source part the line falls in. For such a part it rewrites the chunk name as that
 * part's file and its relative line, then appends up to six numbered lines of context. The source
 * is the bundle's lines, indexed from 0, and parts give each file's first bundle line in ascending
 * order. UncallableCallbackMessage only formats the text for a callback that is missing or not a
 * function.
 */
#include "script/error_report.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr int kNumberColumns = 6;

// Strict decimal within 32 bits: an optional sign and digits, nothing else.
std::optional<std::int64_t> ParseDecimal(const std::string& text) {
  // An empty text or a lone sign fails here; "+42" gives 42, "12a" fails on end != last, and
  // "3000000000" fails the 32-bit check.
  std::size_t start = text.size() > 0 && (text[0] == '+' || text[0] == '-') ? 1 : 0;
  if (start == text.size()) return std::nullopt;
  std::int64_t value = 0;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  auto [end, error] = std::from_chars(first, last, value);
  // This also rejects values past 64 bits, which from_chars reports as out of range.
  if (error != std::errc() || end != last) return std::nullopt;
  if (text[0] == '-') value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return value;
}

std::string ContextLine(std::int64_t number, const std::string& line) {
  std::string digits = std::to_string(number);
  // Right-aligns the number in six columns: 7 becomes five spaces then "[7]: "; numbers longer
  // than six digits get no padding.
  int spaces = kNumberColumns - static_cast<int>(digits.size());
  return std::string(std::max(spaces, 0), ' ') + "[" + digits + "]: " + line;
}

// The stretch of source lines [first, end) that holds the 0-based line, the
// file it came from (empty for the bundle itself) and its first line.
struct Stretch {
  std::int64_t first = 0;
  std::int64_t end = 0;
  const SourcePart* part = nullptr;
};

Stretch StretchOf(std::int64_t line, std::int64_t count, const std::vector<SourcePart>& parts) {
  Stretch stretch{0, count, nullptr};
  for (const SourcePart& part : parts) {
    const auto first = static_cast<std::int64_t>(part.firstLine);
    if (first <= line) {
      stretch = {first, count, &part};
    } else {
      stretch.end = std::min(stretch.end, first);
      break;
    }
  }
  return stretch;
}

}  // namespace

ErrorReport BuildErrorReport(const std::string& message, const std::vector<std::string>& source,
                             const std::vector<SourcePart>& parts) {
  ErrorReport report;
  report.message = message;
  // The leading line end starts the text on a fresh line; a message without "]:" gets nothing
  // more.
  report.text = kLineEnd + message;
  std::size_t marker = message.find("]:");
  if (marker == std::string::npos) return report;

  std::size_t start = marker + 2;
  std::size_t stop = message.find(':', start);
  // The number runs from after "]:" up to the next colon, or to the end.
  std::string numberText =
      message.substr(start, stop == std::string::npos ? std::string::npos : stop - start);
  std::optional<std::int64_t> line = ParseDecimal(numberText);
  if (!line) {
    // The message keeps its original text; only the report text becomes the complaint.
    report.text = "'" + numberText + "' is not a valid integer value";
    return report;
  }

  const auto count = static_cast<std::int64_t>(source.size());
  // The message line is counted from 1, the source index from 0.
  const Stretch stretch = StretchOf(*line - 1, count, parts);
  if (stretch.part != nullptr) {
    // "[string "..."]:LINE" becomes "file:N", the rest of the message stays.
    std::size_t chunk = message.rfind("[string ", marker);
    // [string "main"]:105: bad, with a part in a.lua starting at 100, becomes a.lua:5: bad.
    if (chunk == std::string::npos) chunk = message.rfind('[', marker);
    const std::size_t end = stop == std::string::npos ? message.size() : stop;
    report.message = message.substr(0, chunk) + stretch.part->file + ":" +
                     std::to_string(*line - stretch.first) + message.substr(end);
    report.text = kLineEnd + report.message;
  }

  // Lines line - 2 .. line + 3, 1-based, as far as the stretch goes.
  for (std::int64_t i = std::max<std::int64_t>(*line - 3, stretch.first);
       i <= *line + 2 && i < stretch.end; ++i) {
    // i stays inside [stretch.first, stretch.end), and end never exceeds the source size, so the
    // index stays in range; the shown number is relative to the part, so i = 104 with first 100
    // shows [5].
    std::string context = ContextLine(i + 1 - stretch.first, source[static_cast<std::size_t>(i)]);
    report.text += kLineEnd + context;
    report.contextLines.push_back(std::move(context));
  }
  return report;
}

std::string UncallableCallbackMessage(const std::string& name, const std::string& luaMessage,
                                      bool undefined) {
  return name + (undefined ? " is not defined (" : " is not a function (") + luaMessage + ")";
}
