/*
 * Splits log-template directives into fields, expands them through a resolver the caller supplies,
 * reads their width field and pads text to a width. ExpandDirectives scans for "%" and cuts the
 * directive text at the next ";". It hands the fields from SplitDirective to resolve and appends
 * the result. DirectiveAsText rebuilds a directive's text from the same fields.
 */
#include "support/log_template.h"

#include <cstdint>

namespace {

LogDirective SplitDirective(std::string_view text) {
  LogDirective d;
  // Fills Key, Width and Extra1 in turn from the text before each "|". Once no "|" is left, the
  // rest goes to the current field and the later fields stay empty: "t|5" gives Key "t" and Width
  // "5".
  std::string* fields[] = {&d.Key, &d.Width, &d.Extra1};
  for (std::string* field : fields) {
    const size_t bar = text.find('|');
    if (bar == std::string_view::npos) {
      *field = std::string(text);
      return d;
    }
    *field = std::string(text.substr(0, bar));
    text.remove_prefix(bar + 1);
  }
  // After three cuts, the remainder goes whole into Extra2, including any "|": "a|b|c|d|e" gives
  // Extra2 "d|e".
  d.Extra2 = std::string(text);
  return d;
}

}  // namespace

std::string ExpandDirectives(std::string_view tmpl,
                             const std::function<std::string(const LogDirective&)>& resolve) {
  std::string out;
  out.reserve(tmpl.size());
  size_t i = 0;
  while (i < tmpl.size()) {
    if (tmpl[i] != '%' || i + 1 == tmpl.size()) {
      out += tmpl[i++];
      continue;
    }
    size_t end = tmpl.find(';', i + 1);
    if (end == std::string_view::npos) end = tmpl.size();
    out += resolve(SplitDirective(tmpl.substr(i + 1, end - i - 1)));
    // Skips past the ";". When there was none, end is the template size and i lands one past it,
    // which still ends the loop.
    i = end + 1;
  }
  return out;
}

std::optional<int> ParseDirectiveWidth(const std::string& field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  if (i == field.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stopping past INT32_MAX keeps long digit runs from overflowing. A negative width is returned
    // without the kMaxDirectiveWidth test, and the align helpers turn it into an empty string.
    if (value > INT32_MAX) return std::nullopt;
  }
  if (negative) return static_cast<int>(-value);
  if (value > kMaxDirectiveWidth) return std::nullopt;
  return static_cast<int>(value);
}

std::string AlignLeft(const std::string& text, int width) {
  if (width <= 0) return "";
  const size_t w = static_cast<size_t>(width);
  std::string out = text.substr(0, w);
  out.resize(w, ' ');
  return out;
}

std::string AlignRight(const std::string& text, int width) {
  if (width <= 0) return "";
  const size_t w = static_cast<size_t>(width);
  // Keeps the last w characters, so "abcdef" at width 3 gives "def".
  if (text.size() >= w) return text.substr(text.size() - w);
  return std::string(w - text.size(), ' ') + text;
}

std::string DirectiveAsText(const LogDirective& directive) {
  std::string out = "%" + directive.Key;
  for (const std::string* field : {&directive.Width, &directive.Extra1, &directive.Extra2})
    if (!field->empty()) out += "|" + *field;
  return out;
}
