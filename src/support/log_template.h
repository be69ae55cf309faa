#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The directive language of log templates. A directive starts at "%" and
// runs to the next ";" (not copied) or to the end of the template; its text
// splits at "|" into key, width and two extra fields. A "%" that is the last
// character of the template is plain text.

struct LogDirective {
  std::string Key;
  std::string Width;
  std::string Extra1;
  std::string Extra2;  // also holds any further "|" and fields
};

// Copies the template, replacing each directive by what resolve gives for it.
std::string ExpandDirectives(std::string_view tmpl,
                             const std::function<std::string(const LogDirective&)>& resolve);

// Widths beyond this are refused like malformed ones: a message text could
// otherwise ask for a line of gigabytes.
inline constexpr int kMaxDirectiveWidth = 1024;

// The width field as an integer; nothing when it is not a decimal integer or
// is wider than kMaxDirectiveWidth. An empty field must be tested before.
std::optional<int> ParseDirectiveWidth(const std::string& field);

// Pads with blanks on the right and keeps the first width characters.
std::string AlignLeft(const std::string& text, int width);
// Pads with blanks on the left and keeps the last width characters.
std::string AlignRight(const std::string& text, int width);

// The directive written back as text: "%" + key and "|" + each non-empty
// other field, without the ";".
std::string DirectiveAsText(const LogDirective& directive);
