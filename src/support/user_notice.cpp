/*
 * Writes prefixed lines to stderr and flushes each one; TellUserOnce remembers every key it has
 * seen.
 */
#include "support/user_notice.h"

#include <cstdio>
#include <set>

void TellUser(const std::string& text) {
  std::fprintf(stderr, "quorvantix: %s\n", text.c_str());
  std::fflush(stderr);
}

void TellUserOnce(const std::string& key, const std::string& text) {
  static std::set<std::string> told;
  if (told.insert(key).second) TellUser(text);
}

void TellMissingFile(const std::string& what, const std::string& shownPath) {
  // The key is the path alone, so another what for the same path stays silent.
  TellUserOnce(shownPath, "missing " + what + " " + shownPath + "; the game goes on without it");
}
