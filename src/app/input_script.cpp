#include "app/input_script.h"

#include <charconv>
#include <optional>
#include <sstream>
#include <utility>

namespace {

struct EventSyntax {
  const char* name;
  InputEvent::Kind kind;
  int numbers;  // how many integer arguments follow
};

constexpr EventSyntax kSyntax[] = {
    {"move", InputEvent::Kind::Move, 2},         {"down", InputEvent::Kind::Down, 2},
    {"up", InputEvent::Kind::Up, 2},             {"rdown", InputEvent::Kind::RightDown, 2},
    {"rup", InputEvent::Kind::RightUp, 2},       {"key", InputEvent::Kind::Key, 1},
    {"keyup", InputEvent::Kind::KeyUp, 1},       {"char", InputEvent::Kind::Char, 1},
    {"syskey", InputEvent::Kind::SysKey, 1},     {"activate", InputEvent::Kind::Activate, 1},
    {"minimize", InputEvent::Kind::Minimize, 0}, {"restore", InputEvent::Kind::Restore, 0},
    {"close", InputEvent::Kind::Close, 0},
};

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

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

// Whether the line's event, its second word, is "clipboard".
bool IsClipboardLine(std::string_view line) {
  NextWord(line);
  return NextWord(line) == "clipboard";
}

// Parses one line without its comment; returns an error text or empty.
std::string ParseLine(std::string_view line, std::vector<InputEvent>& events) {
  std::string_view rest = line;
  std::string_view frameText = NextWord(rest);
  if (frameText.empty()) return {};
  std::optional<uint32_t> frame = ParseNumber<uint32_t>(frameText);
  if (!frame) return "frame '" + std::string(frameText) + "' is not a whole number";
  std::string_view name = NextWord(rest);
  if (name.empty()) return "an event name must follow the frame";

  InputEvent event;
  event.frame = *frame;
  if (name == "clipboard") {
    size_t start = rest.find_first_not_of(" \t");
    event.kind = InputEvent::Kind::Clipboard;
    event.text = start == std::string_view::npos ? std::string() : std::string(rest.substr(start));
    events.push_back(std::move(event));
    return {};
  }
  for (const EventSyntax& syntax : kSyntax) {
    if (name != syntax.name) continue;
    event.kind = syntax.kind;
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
    events.push_back(std::move(event));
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
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A clipboard text may hold "#", so only a line that starts with one is a comment there.
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    if (!IsClipboardLine(line)) line = line.substr(0, line.find('#'));
    std::string error = ParseLine(line, script.events);
    if (!error.empty()) {
      script.error = "line " + std::to_string(lineNumber) + ": " + error;
      script.events.clear();
      return script;
    }
  }
  return script;
}
