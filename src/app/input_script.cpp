/*
 * Reads and writes the input-script line format: ParseInputScript splits the text into lines and
 * cuts comments, and ParseLine tries clipboard, clock, desktop and event names in that order. The
 * writers share the name tables with the parser, so each written line parses back to its source;
 * clipboard texts that a plain line would alter get C-style escapes.
 */
#include "app/input_script.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <utility>

#include "support/calendar.h"

namespace {

struct EventSyntax {
  const char* name;
  InputEvent::Kind kind;
  int numbers;  // how many integer arguments follow
};

// Name, kind and argument count of each window event; the parser and InputLine both search it, and
// the count fixes how many of x and y are read or written.
constexpr EventSyntax kSyntax[] = {
    {"move", InputEvent::Kind::Move, 2},
    {"down", InputEvent::Kind::Down, 2},
    {"up", InputEvent::Kind::Up, 2},
    {"rdown", InputEvent::Kind::RightDown, 2},
    {"rup", InputEvent::Kind::RightUp, 2},
    {"key", InputEvent::Kind::Key, 1},
    {"keyup", InputEvent::Kind::KeyUp, 1},
    {"char", InputEvent::Kind::Char, 1},
    {"syskey", InputEvent::Kind::SysKey, 1},
    {"activate", InputEvent::Kind::Activate, 1},
    {"minimize", InputEvent::Kind::Minimize, 0},
    {"restore", InputEvent::Kind::Restore, 0},
    {"close", InputEvent::Kind::Close, 0},
};

constexpr const char* kClipboard = "clipboard";
// The clipboard text with C escapes, for texts a plain line cannot hold:
// line breaks, control characters, blanks at either end.
constexpr const char* kEscapedClipboard = "clipboard-escaped";

struct ClockSyntax {
  const char* name;
  ClockSetting::Kind kind;
};

constexpr ClockSyntax kClockSyntax[] = {
    {"tick", ClockSetting::Kind::Tick},
    {"time", ClockSetting::Kind::Time},
    {"seed", ClockSetting::Kind::Seed},
};

constexpr const char* kDesktop = "desktop";

// Whole-text decimal parse: "12" gives 12, while "12a", "" and, for unsigned types, "-1" give
// nothing, because from_chars must stop exactly at the end.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Returns the next blank- or tab-separated word and advances rest past it: on "  12 move" it
// returns "12" and leaves " move"; at the end it empties rest and returns an empty word.
std::string_view NextWord(std::string_view& rest) {
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    rest = {};
    return {};
  }
  rest.remove_prefix(start);
  size_t end = rest.find_first_of(" \t");
  std::string_view word = rest.substr(0, end);
  rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  return word;
}

bool IsClipboardEvent(std::string_view name) {
  return name == kClipboard || name == kEscapedClipboard;
}

// Whether the line's event, its second word, is a clipboard text.
bool IsClipboardLine(std::string_view line) {
  NextWord(line);
  return IsClipboardEvent(NextWord(line));
}

std::string_view RestOfLine(std::string_view rest) {
  const size_t start = rest.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string_view() : rest.substr(start);
}

// A fixed-width field of digits at position `at` of the text.
std::optional<int> Digits(std::string_view text, size_t at, size_t width) {
  // Rejects a field that runs past the end or holds anything but digits, so signs and blanks are
  // refused before ParseNumber.
  if (at + width > text.size()) return std::nullopt;
  const std::string_view field = text.substr(at, width);
  if (field.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  return ParseNumber<int>(field);
}

// "YYYY-MM-DD" and "HH:MM:SS.mmm" to milliseconds since the epoch.
std::optional<int64_t> ParseLocalTime(std::string_view date, std::string_view time) {
  // Only a 10-character date and a 12-character time with separators at fixed places pass; the
  // fields are then range-checked, with milliseconds kept to 0..999 by their width alone.
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' || time.size() != 12 ||
      time[2] != ':' || time[5] != ':' || time[8] != '.')
    return std::nullopt;
  const std::optional<int> fields[] = {Digits(date, 0, 4), Digits(date, 5, 2), Digits(date, 8, 2),
                                       Digits(time, 0, 2), Digits(time, 3, 2), Digits(time, 6, 2),
                                       Digits(time, 9, 3)};
  for (const std::optional<int>& field : fields)
    if (!field) return std::nullopt;
  LocalDateTime t;
  t.year = *fields[0];
  t.month = *fields[1];
  t.day = *fields[2];
  t.hour = *fields[3];
  t.minute = *fields[4];
  t.second = *fields[5];
  t.millisecond = *fields[6];
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
      t.second > 59)
    return std::nullopt;
  const int64_t ms = MillisecondsSinceEpoch(t);
  // 31 February and the like do not come back as themselves.
  if (DateTimeAt(ms).day != t.day) return std::nullopt;
  return ms;
}

// Writes the date and the time separated by one blank, the two words ParseLocalTime reads back.
std::string FormatLocalTime(int64_t millisecondsSinceEpoch) {
  const LocalDateTime t = DateTimeAt(millisecondsSinceEpoch);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.millisecond);
  return text;
}

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// A blank at either end, or any control character including tab and line breaks, sends the text to
// the escaped form.
bool NeedsEscapes(std::string_view text) {
  if (!text.empty() && (text.front() == ' ' || text.back() == ' ')) return true;
  for (unsigned char c : text)
    if (IsControl(c)) return true;
  return false;
}

std::string Escape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Blanks are escaped only at the ends: " a b " becomes "\x20a b\x20", and inner blanks stay
    // plain.
    const bool edge = i == 0 || i + 1 == text.size();
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (IsControl(c) || (c == ' ' && edge)) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Reverses Escape; a trailing lone backslash, an unknown escape letter or an \x without two hex
// digits gives nothing, which ParseLine reports as an error.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        unsigned value = 0;
        const char* first = text.data() + i + 1;
        // Needs two characters after the x, and from_chars must consume both: "\x41" gives 'A',
        // while "\x4" at the end or "\x4g" fails.
        if (i + 2 >= text.size() || std::from_chars(first, first + 2, value, 16).ptr != first + 2)
          return std::nullopt;
        out += static_cast<char>(value);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

// Parses one line without its comment; returns an error text or empty.
std::string ParseLine(std::string_view line, InputScript& script) {
  std::string_view rest = line;
  std::string_view frameText = NextWord(rest);
  if (frameText.empty()) return {};
  std::optional<uint32_t> frame = ParseNumber<uint32_t>(frameText);
  if (!frame) return "frame '" + std::string(frameText) + "' is not a whole number";
  std::string_view name = NextWord(rest);
  if (name.empty()) return "an event name must follow the frame";

  InputEvent event;
  event.frame = *frame;
  // Clipboard takes the whole rest of the line as its text, so it is tested before any word-based
  // syntax.
  if (IsClipboardEvent(name)) {
    event.kind = InputEvent::Kind::Clipboard;
    const std::string_view text = RestOfLine(rest);
    std::optional<std::string> unescaped = name == kClipboard ? std::string(text) : Unescape(text);
    if (!unescaped) return "a backslash must start \\\\, \\n, \\r, \\t or \\xHH";
    event.text = std::move(*unescaped);
    script.events.push_back(std::move(event));
    return {};
  }
  for (const ClockSyntax& syntax : kClockSyntax) {
    if (name != syntax.name) continue;
    // Tick and seed are read as uint32 and widened into the int64 value; time takes two words.
    ClockSetting setting{*frame, syntax.kind, 0};
    const std::string_view first = NextWord(rest);
    if (syntax.kind == ClockSetting::Kind::Time) {
      std::optional<int64_t> ms = ParseLocalTime(first, NextWord(rest));
      if (!ms) return "time needs YYYY-MM-DD HH:MM:SS.mmm";
      setting.value = *ms;
    } else {
      std::optional<uint32_t> value = ParseNumber<uint32_t>(first);
      if (!value) return std::string(name) + " needs a whole number below 2^32";
      setting.value = *value;
    }
    if (!NextWord(rest).empty()) return "too many arguments for '" + std::string(name) + "'";
    script.clock.push_back(setting);
    return {};
  }
  if (name == kDesktop) {
    std::optional<uint32_t> width = ParseNumber<uint32_t>(NextWord(rest));
    std::optional<uint32_t> height = ParseNumber<uint32_t>(NextWord(rest));
    if (!width || !height || !NextWord(rest).empty()) return "desktop needs a width and a height";
    // A later desktop line replaces an earlier one; its frame number is read but not kept.
    script.desktop = RecordedDesktop{*width, *height};
    return {};
  }
  for (const EventSyntax& syntax : kSyntax) {
    if (name != syntax.name) continue;
    event.kind = syntax.kind;
    // The argument count decides how many of x and y are filled: key events set only x, and
    // minimize and the like set neither.
    int32_t* targets[] = {&event.x, &event.y};
    for (int i = 0; i < syntax.numbers; ++i) {
      std::string_view word = NextWord(rest);
      std::optional<int32_t> value = ParseNumber<int32_t>(word);
      if (!value)
        return "event '" + std::string(name) + "' needs " + std::to_string(syntax.numbers) +
               " integer argument(s)";
      *targets[i] = *value;
    }
    if (!NextWord(rest).empty()) return "too many arguments for '" + std::string(name) + "'";
    if (event.kind == InputEvent::Kind::Activate && event.x != 0 && event.x != 1)
      return "activate takes 0 or 1";
    script.events.push_back(std::move(event));
    return {};
  }
  return "unknown event '" + std::string(name) + "'";
}

}  // namespace

InputScript ParseInputScript(std::string_view text) {
  InputScript script;
  size_t lineNumber = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Advances past the newline; a final line with no newline ends the loop, and a trailing
    // newline adds no empty line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Line numbers count blank and comment lines too, so errors point at the file's own line.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A clipboard text may hold "#", so only a line that starts with one is a comment there.
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    // Elsewhere everything from the first # on is dropped: "5 key 13 # enter" becomes "5 key 13 ".
    if (!IsClipboardLine(line)) line = line.substr(0, line.find('#'));
    std::string error = ParseLine(line, script);
    if (!error.empty()) {
      // The first bad line ends parsing; the result holds only the error and drops the events
      // already read.
      InputScript failed;
      failed.error = "line " + std::to_string(lineNumber) + ": " + error;
      return failed;
    }
  }
  return script;
}

std::string InputLine(const InputEvent& event) {
  const std::string frame = std::to_string(event.frame) + " ";
  if (event.kind == InputEvent::Kind::Clipboard) {
    // Plain clipboard lines are not unescaped on reading, so a backslash alone does not force the
    // escaped form.
    if (NeedsEscapes(event.text)) return frame + kEscapedClipboard + " " + Escape(event.text);
    // Empty text gives just "FRAME clipboard", which reads back as an empty text.
    return frame + kClipboard + (event.text.empty() ? "" : " " + event.text);
  }
  // Every kind other than Clipboard has a table entry; x and y are written according to the
  // entry's count.
  for (const EventSyntax& syntax : kSyntax) {
    if (syntax.kind != event.kind) continue;
    std::string line = frame + syntax.name;
    if (syntax.numbers >= 1) line += " " + std::to_string(event.x);
    if (syntax.numbers >= 2) line += " " + std::to_string(event.y);
    return line;
  }
  return frame;
}

std::string ClockLine(const ClockSetting& setting) {
  for (const ClockSyntax& syntax : kClockSyntax) {
    if (syntax.kind != setting.kind) continue;
    const std::string value = setting.kind == ClockSetting::Kind::Time
                                  ? FormatLocalTime(setting.value)
                                  : std::to_string(setting.value);
    return std::to_string(setting.frame) + " " + syntax.name + " " + value;
  }
  return std::to_string(setting.frame);
}

// RecordedDesktop carries no frame, so the caller supplies one; ParseLine reads it but keeps only
// the size.
std::string DesktopLine(uint32_t frame, const RecordedDesktop& desktop) {
  return std::to_string(frame) + " " + kDesktop + " " + std::to_string(desktop.width) + " " +
         std::to_string(desktop.height);
}
