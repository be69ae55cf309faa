/*
 * Checks that IsPlainName passes exactly one path component: blanks, a leading or trailing dot and
 * an 8-bit byte pass, while separators of either style, "..", control bytes, DEL and an embedded
 * NUL are refused.
 */
#include "support/plain_name.h"

#include <gtest/gtest.h>

#include <string>

TEST(PlainName, OnlyOneComponentOfItsFolderPasses) {
  const std::string plain[] = {"MyGame", "My Game", "trace.txt", ".hidden", "x.", "Caf\xE9"};
  for (const std::string& name : plain) EXPECT_TRUE(IsPlainName(name)) << name;
  const std::string refused[] = {
      "",       ".",    "..",   "...",   "a..b",        "../x",      "..\\..\\x",
      "a/b",    "a\\b", "/abs", "\\abs", "line\nbreak", "tab\tname", std::string("nul\0x", 5),
      "del\x7F"};
  for (const std::string& name : refused) EXPECT_FALSE(IsPlainName(name)) << name;
}
