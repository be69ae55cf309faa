/*
 * Tests reading of the texture block. Each table line gives one record, with tolerant numbers and
 * strict booleans. Only the lines between the START and END markers count, and lookup by name is
 * case-sensitive.
 */
#include "app/picture_table.h"

#include <gtest/gtest.h>

#include "support/errors.h"

TEST(TextureBlock, ReadsEveryFieldOfAPictureLine) {
  tTexSurface r = ParsePictureLine(
      "{name=\"door.png\";Texture=\"atlas1\";PosX=10;PosY=20;Width=30;Height=40;Rotate=true;"
      "Compress=False;},");
  EXPECT_EQ(r.Name, "door.png");
  EXPECT_EQ(r.Texture, "atlas1");
  EXPECT_EQ(r.PosX, 10);
  EXPECT_EQ(r.PosY, 20);
  EXPECT_EQ(r.Width, 30);
  EXPECT_EQ(r.Height, 40);
  EXPECT_TRUE(r.Rotate);
  EXPECT_FALSE(r.Compress);
  // A parsed record is not a duplicate and is not loaded yet.
  EXPECT_EQ(r.SourceIndex, -1);
  EXPECT_FALSE(r.Loaded);
}

TEST(TextureBlock, NumbersAreTolerantAndBooleansStrict) {
  tTexSurface r = ParsePictureLine(
      "{name=\"a\";Texture=\"t\";PosX=12a;PosY=;Width=$10;Height=-3;Rotate=1;Compress=0;}");
  // "12a" keeps its leading digits and an empty value is 0. "$10" reads as hexadecimal 16, and a
  // minus sign is kept.
  EXPECT_EQ(r.PosX, 12);
  EXPECT_EQ(r.PosY, 0);
  EXPECT_EQ(r.Width, 16);
  EXPECT_EQ(r.Height, -3);
  EXPECT_TRUE(r.Rotate);
  EXPECT_THROW(
      ParsePictureLine(
          "{name=\"a\";Texture=\"t\";PosX=1;PosY=1;Width=1;Height=1;Rotate=yes;Compress=0;}"),
      ConversionError);
}

TEST(TextureBlock, ReadsOnlyTheMarkedBlock) {
  const std::vector<std::string> lines = {
      "{name=\"before\";Texture=\"t\";PosX=0;PosY=0;Width=1;Height=1;Rotate=false;Compress=false;}",
      "-- START Textures.lua",
      "{name=\"skipped\";Texture=\"t\";PosX=0;PosY=0;Width=1;Height=1;Rotate=false;Compress=false;"
      "}",
      "{name=\"one\";Texture=\"t\";PosX=0;PosY=0;Width=1;Height=1;Rotate=false;Compress=false;}",
      "-- not a picture",
      "",
      "{name=\"two\";Texture=\"t\";PosX=0;PosY=0;Width=1;Height=1;Rotate=false;Compress=false;}",
      "-- END Textures.lua",
      "{name=\"after\";Texture=\"t\";PosX=0;PosY=0;Width=1;Height=1;Rotate=false;Compress=false;}",
  };
  // The table starts with one record to show that parsing replaces its contents rather than
  // appending to them.
  TPictureTable table{tTexSurface{}};
  ParseTexturesBlock(lines, table);
  // Three kinds of line are skipped: the line right after the START marker, the "--" comment line,
  // and the lines outside the markers.
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0].Name, "one");
  EXPECT_EQ(table[1].Name, "");  // an empty line is a record with defaults
  EXPECT_EQ(table[2].Name, "two");
  EXPECT_EQ(FindPicture(table, "two"), 2);
  EXPECT_EQ(FindPicture(table, "TWO"), -1);

  ParseTexturesBlock({"no block"}, table);
  EXPECT_TRUE(table.empty());
}
