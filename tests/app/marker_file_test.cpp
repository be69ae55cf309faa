/*
 * Checks the marker file's name, fifteen characters ending in .txt, and how one line of text gives
 * two codes: its first five digits, then the rest.
 */
#include "app/marker_file.h"

#include <gtest/gtest.h>

TEST(MarkerFile, NameIsFifteenCharactersEndingInTxt) {
  EXPECT_EQ(MarkerFileName().size(), 15u);
  EXPECT_EQ(MarkerFileName().substr(11), ".txt");
}

TEST(MarkerFile, ReadsTwoCodesFromExactlyOneLine) {
  auto codes = ReadMarkerCodes("2468131864\r\n");
  ASSERT_TRUE(codes);
  EXPECT_EQ(codes->code1, 24681);
  EXPECT_EQ(codes->code2, 31864);
  EXPECT_FALSE(ReadMarkerCodes("2468131864\r\nmore"));
  EXPECT_FALSE(ReadMarkerCodes(""));
  auto other = ReadMarkerCodes("12345678");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->code1, 12345);
  EXPECT_EQ(other->code2, 678);
}
