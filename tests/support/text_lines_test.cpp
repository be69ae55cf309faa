/*
 * Checks that \n, \r and \r\n all end a line, that no extra line follows a final line end, and
 * that joining puts \r\n after every line, the last included.
 */
#include "support/text_lines.h"

#include <gtest/gtest.h>

TEST(TextLines, SplitsAtEveryKindOfLineEnd) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(SplitTextLines(""), Lines{});
  EXPECT_EQ(SplitTextLines("a"), Lines{"a"});
  EXPECT_EQ(SplitTextLines("a\r\n"), Lines{"a"});
  EXPECT_EQ(SplitTextLines("a\nb\r\rc\r\n\r\nd"), (Lines{"a", "b", "", "c", "", "d"}));
  EXPECT_EQ(SplitTextLines("\n"), Lines{""});
}

TEST(TextLines, JoinEndsEveryLineWithCrLf) {
  EXPECT_EQ(JoinTextLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
  EXPECT_EQ(JoinTextLines({}), "");
}
