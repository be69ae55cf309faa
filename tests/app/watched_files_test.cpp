/*
 * Tests RoleOf, which tells what a file change in the watched folders means for the game, and
 * ReloadPlan, which gathers roles into a scripts flag, a list of texture names and an all-textures
 * flag. The cases show several rules. Names match without regard to case. The folder decides the
 * role before the name does. A Lost change, which carries no name, stands for its whole folder.
 * Changes outside the three folders count for nothing.
 */
#include "app/watched_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = FileChange::Kind;

// The data folder, its textures folder and its sounds folder; each case names a file by one of
// these paths plus a file name.
const WatchedFolders kFolders{"/g/data", "/g/data/Textures", "/g/data/sounds"};

struct Case {
  const char* name;
  FileChange change;
  // Whether the plain AllLua.lua exists; only when it does not does the scrambled .luac bundle
  // count as the scripts.
  bool plainBundleExists;
  DataFileRole role;
};

class RoleOfTest : public ::testing::TestWithParam<Case> {};

TEST_P(RoleOfTest, SaysWhatTheChangeMeansToTheGame) {
  const Case& c = GetParam();
  EXPECT_EQ(RoleOf(c.change, kFolders, c.plainBundleExists), c.role);
}

// The last argument names each instantiated test after its case, so a failure shows which change
// it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoleOfTest,
    ::testing::Values(
        Case{"the_bundle", {"/g/data", "AllLua.lua", Kind::MovedIn}, true, DataFileRole::Scripts},
        Case{"the_bundle_in_other_case",
             {"/g/data", "alllua.LUA", Kind::Written},
             true,
             DataFileRole::Scripts},
        Case{"the_scrambled_copy_beside_the_plain_bundle",
             {"/g/data", "AllLua.luac", Kind::MovedIn},
             true,
             DataFileRole::None},
        Case{"the_scrambled_bundle_alone",
             {"/g/data", "AllLua.luac", Kind::MovedIn},
             false,
             DataFileRole::Scripts},
        Case{"an_editors_temporary_file",
             {"/g/data", "AllLua.lua.swp", Kind::Created},
             true,
             DataFileRole::None},
        Case{"the_sound_table",
             {"/g/data/sounds", "soundsID.lua", Kind::Written},
             true,
             DataFileRole::Scripts},
        Case{"a_sound", {"/g/data/sounds", "click.wav", Kind::Written}, true, DataFileRole::None},
        Case{"an_atlas",
             {"/g/data/Textures", "atlas.png", Kind::Written},
             true,
             DataFileRole::Texture},
        Case{"the_bundle_name_in_the_textures_folder",
             {"/g/data/Textures", "AllLua.lua", Kind::Written},
             true,
             DataFileRole::Texture},
        Case{"losses_in_the_data_folder", {"/g/data", "", Kind::Lost}, true, DataFileRole::Scripts},
        Case{"losses_in_the_sounds_folder",
             {"/g/data/sounds", "", Kind::Lost},
             true,
             DataFileRole::Scripts},
        Case{"losses_in_the_textures_folder",
             {"/g/data/Textures", "", Kind::Lost},
             true,
             DataFileRole::AllTextures},
        Case{
            "another_folder", {"/g/other", "AllLua.lua", Kind::Written}, true, DataFileRole::None}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ReloadPlan, NamesEachTextureOnceWhateverItsCase) {
  ReloadPlan plan;
  EXPECT_TRUE(plan.Empty());
  // A None role adds nothing, so the plan is still empty.
  plan.Add(DataFileRole::None, "readme.txt");
  EXPECT_TRUE(plan.Empty());
  plan.Add(DataFileRole::Texture, "atlas.png");
  plan.Add(DataFileRole::Texture, "ui.png");
  // This matches atlas.png without regard to case and is dropped, leaving the first spelling in
  // the list.
  plan.Add(DataFileRole::Texture, "ATLAS.png");
  plan.Add(DataFileRole::Scripts, "AllLua.lua");
  EXPECT_EQ(plan.textures, (std::vector<std::string>{"atlas.png", "ui.png"}));
  EXPECT_TRUE(plan.scripts);
  EXPECT_FALSE(plan.allTextures);
  // AllTextures takes no name; it only sets the flag.
  plan.Add(DataFileRole::AllTextures, "");
  EXPECT_TRUE(plan.allTextures);
}

}  // namespace
