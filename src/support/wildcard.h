#pragma once

#include <string_view>

// A file-name pattern with "*" (any run) and "?" (one character), matched
// without regard to ASCII case as desktop file searches do.
bool WildcardMatch(std::string_view pattern, std::string_view name);
