/*
 * Accepts a name only when it is non-empty and is not ".", and holds no "..", no "/" or "\" and no
 * control byte (below 0x20, or 0x7F).
 */
#include "support/plain_name.h"

#include <algorithm>

namespace {

constexpr bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

}  // namespace

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name.find("..") == std::string_view::npos &&
         name.find_first_of("/\\") == std::string_view::npos &&
         std::none_of(name.begin(), name.end(), IsControl);
}
