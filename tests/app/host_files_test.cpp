#include "app/host_files.h"

#include <gtest/gtest.h>

#include "app/main_form.h"
#include "doubles/memory_file_system.h"
#include "ports/ports.h"

namespace {

class HostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.CreateDirectories("/usr/share/games/study");
    files.CreateDirectories("/home/p/.local/share");
  }

  MemoryFileSystem files;
  // ScopedPorts routes the code's file calls to the memory file system for the life of each test.
  ScopedPorts ports{{.files = &files}};
};

constexpr const char* kStandIn =
    "/home/p/.local/share/Tessarine/ReadOnlyGames/usr/share/games/study";

TEST_F(HostFilesTest, AWritableGameFolderKeepsTheHostsFiles) {
  const HostFiles chosen = ChooseHostFiles("/usr/share/games/study", "/home/p/.local/share");
  EXPECT_EQ(chosen.folder, "/usr/share/games/study");
  EXPECT_FALSE(chosen.standIn);
  EXPECT_EQ(files.directories.count(kStandIn), 0u);
}

TEST_F(HostFilesTest, AReadOnlyGameFolderHasAStandInNamedAfterItsPath) {
  files.readOnly.insert("/usr/share/games/study");
  const HostFiles chosen = ChooseHostFiles("/usr/share/games/study", "/home/p/.local/share");
  EXPECT_EQ(chosen.folder, kStandIn);
  EXPECT_TRUE(chosen.standIn);
  EXPECT_EQ(files.directories.count(kStandIn), 1u);
}

TEST_F(HostFilesTest, WithoutAPlaceToWriteThereIsNoFolderAndTheReasonSaysWhy) {
  files.readOnly.insert("/usr/share/games/study");
  HostFiles chosen = ChooseHostFiles("/usr/share/games/study", "");
  EXPECT_EQ(chosen.folder, "");
  EXPECT_NE(chosen.error.find("HOME and XDG_DATA_HOME are not set"), std::string::npos)
      << chosen.error;

  files.readOnly.insert(kStandIn);
  chosen = ChooseHostFiles("/usr/share/games/study", "/home/p/.local/share");
  EXPECT_EQ(chosen.folder, "");
  EXPECT_NE(chosen.error.find(std::string("nor can ") + kStandIn), std::string::npos)
      << chosen.error;
}

TEST_F(HostFilesTest, TheBundleCopyGoesBesideTheBundleOrIntoTheStandInsDataFolder) {
  AppPaths& paths = Paths();
  paths = AppPaths{};
  EXPECT_EQ(BundleCopyPath("data\\"), "data\\AllLua.luac");
  paths.HostFilesFolder = kStandIn;
  paths.HostFilesStandIn = true;
  EXPECT_EQ(BundleCopyPath("data\\"), std::string(kStandIn) + "/data/AllLua.luac");
  EXPECT_EQ(files.directories.count(std::string(kStandIn) + "/data"), 1u);
  paths = AppPaths{};
}

}  // namespace
