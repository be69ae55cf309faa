// Any text as an --input file. Nothing may crash; a script is read line by
// line, so the whole text gives exactly the events of its lines read one by
// one, or the error of the first line that fails; a comment after an event
// changes nothing; and the events, written out again as a recording writes
// them (escaped clipboard texts included), read back the same.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/input_script.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool SameEvents(const std::vector<InputEvent>& a, const std::vector<InputEvent>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].frame != b[i].frame || a[i].kind != b[i].kind || a[i].x != b[i].x ||
        a[i].y != b[i].y || a[i].text != b[i].text)
      return false;
  }
  return true;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// How many numbers follow the event's name in the file.
int NumbersOf(InputEvent::Kind kind) {
  switch (kind) {
    case InputEvent::Kind::Move:
    case InputEvent::Kind::Down:
    case InputEvent::Kind::Up:
    case InputEvent::Kind::RightDown:
    case InputEvent::Kind::RightUp:
      return 2;
    case InputEvent::Kind::Key:
    case InputEvent::Kind::KeyUp:
    case InputEvent::Kind::Char:
    case InputEvent::Kind::SysKey:
    case InputEvent::Kind::Activate:
      return 1;
    case InputEvent::Kind::Clipboard:
    case InputEvent::Kind::Minimize:
    case InputEvent::Kind::Restore:
    case InputEvent::Kind::Close:
      return 0;
  }
  std::abort();
}

// The events as the recorder writes them, one line each, ending in CR LF.
std::string Written(const std::vector<InputEvent>& events) {
  std::string text;
  for (const InputEvent& event : events) text += InputLine(event) + "\r\n";
  return text;
}

void CheckEvent(const InputEvent& event) {
  const bool hasText = event.kind == InputEvent::Kind::Clipboard;
  Require(hasText || event.text.empty());
  if (event.kind == InputEvent::Kind::Activate) Require(event.x == 0 || event.x == 1);
  if (NumbersOf(event.kind) < 2) Require(event.y == 0);
  if (NumbersOf(event.kind) < 1) Require(event.x == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const InputScript script = ParseInputScript(text);

  std::vector<InputEvent> lineByLine;
  std::string firstError;
  const std::vector<std::string_view> lines = Lines(text);
  for (size_t i = 0; i < lines.size() && firstError.empty(); ++i) {
    const InputScript line = ParseInputScript(lines[i]);
    if (!line.error.empty()) {
      Require(line.error.starts_with("line 1: "));
      firstError = "line " + std::to_string(i + 1) + line.error.substr(6);
      break;
    }
    Require(line.events.size() <= 1);
    for (const InputEvent& event : line.events) {
      CheckEvent(event);
      // A comment after the event is no part of it.
      if (event.kind != InputEvent::Kind::Clipboard) {
        std::string commented(lines[i]);
        if (commented.ends_with('\r')) commented.pop_back();
        commented += " # " + std::string(text.substr(0, 24));
        commented.resize(std::min(commented.size(), commented.find('\n')));
        const InputScript reread = ParseInputScript(commented);
        Require(reread.error.empty() && SameEvents(reread.events, line.events));
      }
      lineByLine.push_back(event);
    }
  }
  Require(script.error == firstError);
  if (!firstError.empty()) {
    Require(script.events.empty());
    return 0;
  }
  Require(SameEvents(script.events, lineByLine));

  const InputScript reread = ParseInputScript(Written(script.events));
  Require(reread.error.empty() && SameEvents(reread.events, script.events));
  return 0;
}
