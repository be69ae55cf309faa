/*
 * Checks file-name patterns: letter case is ignored, * spans any run of characters including none,
 * ? takes exactly one, and the pattern must cover the whole name.
 */
#include "support/wildcard.h"

#include <gtest/gtest.h>

TEST(Wildcard, MatchesFileSearchPatterns) {
  EXPECT_TRUE(WildcardMatch("*1024x768.*", "title_1024x768.png"));
  EXPECT_TRUE(WildcardMatch("*1024x768.*", "1024X768.JPG"));
  EXPECT_TRUE(WildcardMatch("*.lua", "a.lua"));
  EXPECT_TRUE(WildcardMatch("a?c", "abc"));
  EXPECT_FALSE(WildcardMatch("*1024x768.*", "title_1280x800.png"));
  EXPECT_FALSE(WildcardMatch("*.lua", "a.luac"));
  EXPECT_FALSE(WildcardMatch("a?c", "ac"));
}
