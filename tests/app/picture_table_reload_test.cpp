/*
 * Tests how a freshly read texture block replaces the picture table. Records keep the loaded state
 * and flags the game gave them. The names of loaded pictures whose cut changed come back for
 * remaking. Duplicates made from block pictures follow their sources or vanish with them.
 */
#include "app/picture_table_reload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a 16 by 16 record on "atlas" at column x, with everything else left at its defaults.
tTexSurface Picture(const std::string& name, int32_t x, bool loaded = false) {
  tTexSurface record;
  record.Name = name;
  record.Texture = "atlas";
  record.PosX = x;
  record.Width = 16;
  record.Height = 16;
  record.Loaded = loaded;
  return record;
}

TEST(ReplacePictureTable, KeepsWhatTheGameLoadedAndNamesTheLoadedPicturesThatMoved) {
  TPictureTable table = {Picture("a.png", 0, true), Picture("b.png", 16, true),
                         Picture("c.png", 32, false), Picture("d.png", 48, true)};
  table[1].ReleaseFileCopy = true;
  TPictureTable fresh = {Picture("a.png", 0), Picture("b.png", 20), Picture("c.png", 40),
                         Picture("e.png", 64)};
  fresh[0].Rotate = true;

  // a.png changed only in rotation, and b.png moved from 16 to 20. c.png also moved but was never
  // loaded. d.png is absent from the fresh block, so it drops out and e.png takes its place.
  EXPECT_EQ(ReplacePictureTable(table, fresh), (std::vector<std::string>{"a.png", "b.png"}));
  ASSERT_EQ(table.size(), 4u);
  EXPECT_TRUE(table[0].Loaded && table[0].Rotate);
  EXPECT_TRUE(table[1].Loaded && table[1].ReleaseFileCopy);
  EXPECT_EQ(table[1].PosX, 20);
  EXPECT_FALSE(table[2].Loaded);  // moved, but never loaded: nothing to make again
  EXPECT_EQ(table[3].Name, "e.png");
  EXPECT_FALSE(table[3].Loaded);
}

TEST(ReplacePictureTable, ACutThatStaysTheSameIsNotMadeAgain) {
  TPictureTable table = {Picture("a.png", 0, true)};
  tTexSurface same = Picture("a.png", 0);
  same.Compress = true;  // read, but no part of the cut
  EXPECT_TRUE(ReplacePictureTable(table, {same}).empty());
  EXPECT_TRUE(table[0].Loaded);
}

TEST(ReplacePictureTable, DuplicatesFollowTheirSourceOrGoWithIt) {
  TPictureTable table = {Picture("a.png", 0, true), Picture("b.png", 16, true)};
  ASSERT_EQ(DuplicatePicture(table, "a2.png", "a.png"), DuplicateResult::Added);
  ASSERT_EQ(DuplicatePicture(table, "b2.png", "b.png"), DuplicateResult::Added);
  ASSERT_EQ(DuplicatePicture(table, "a3.png", "a2.png"), DuplicateResult::Added);
  table[2].Loaded = false;

  // b.png leaves the block; a2.png becomes a picture of the block itself.
  ReplacePictureTable(table, {Picture("a.png", 8), Picture("a2.png", 99)});
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[1].Name, "a2.png");
  EXPECT_EQ(table[1].SourceIndex, -1);
  EXPECT_EQ(table[2].Name, "a3.png");
  // a3.png was made from a2.png but now points at a.png at index 0, takes its new PosX of 8 and
  // stays loaded. b2.png went with b.png.
  EXPECT_EQ(table[2].SourceIndex, 0);
  EXPECT_EQ(table[2].PosX, 8);
  EXPECT_TRUE(table[2].Loaded);
}

TEST(ReplacePictureTable, OnlyTheFirstRecordOfANameCounts) {
  TPictureTable table = {Picture("a.png", 0, true)};
  // The second a.png record is appended unloaded, and its different PosX is not reported.
  EXPECT_EQ(ReplacePictureTable(table, {Picture("a.png", 0), Picture("a.png", 50)}),
            std::vector<std::string>{});
  EXPECT_TRUE(table[0].Loaded);
  EXPECT_FALSE(table[1].Loaded);
}

}  // namespace
