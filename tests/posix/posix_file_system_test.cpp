/*
 * Checks PosixFileSystem, which takes game-style paths with backslashes and finds them on a
 * case-sensitive disk whatever their case. A save replaces the whole file, and no temporary file
 * is left next to it. RemoveInterruptedWrites deletes the leftover ".~<pid>.<name>.tmp" files of
 * writers that have ended. Each test works in a fresh mkdtemp folder, and Game() builds paths by
 * joining a Windows-style tail to that folder with a backslash.
 */
#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "doubles/ended_process.h"

namespace fs = std::filesystem;

namespace {

class PosixFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
  }
  void TearDown() override { fs::remove_all(root); }
  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // For example, Game("data\\x") gives "<root>\\data\\x". The tests show such paths resolve to the
  // matching folders below root.
  std::string Game(const std::string& windowsTail) { return root.string() + "\\" + windowsTail; }

  fs::path root;
  PosixFileSystem files;
};

}  // namespace

TEST_F(PosixFileSystemTest, GamePathsFindFilesWhateverTheirCaseAndTheExactNameWins) {
  Write(root / "data" / "Textures" / "atlas.png", "lower");
  Write(root / "data" / "Textures" / "Atlas.png", "capital");
  // Neither file matches this spelling exactly; here the lookup lands on atlas.png. The next line
  // asks for the exact name and gets that file.
  EXPECT_EQ(files.ReadFile(Game("DATA\\textures\\ATLAS.PNG")), "lower");
  EXPECT_EQ(files.ReadFile(Game("data\\Textures\\Atlas.png")), "capital");
  EXPECT_TRUE(files.DirectoryExists(Game("Data\\TEXTURES")));
  EXPECT_FALSE(files.FileExists(Game("data\\Textures\\missing.png")));
  // NativePath returns the spelling found on disk, not the spelling asked for.
  EXPECT_EQ(files.NativePath(Game("DATA\\textures")), (root / "data" / "Textures").string());
}

TEST_F(PosixFileSystemTest, ASaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  const std::string path = Game("Profile.txt");
  ASSERT_TRUE(files.WriteFile(path, "first"));
  ASSERT_TRUE(files.WriteFile(path, "second"));
  EXPECT_EQ(files.ReadFile(path), "second");
  // Exactly one entry remains, so the temporary file of each save is gone.
  const auto entries = files.ListDirectory(root.string());
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "Profile.txt");
  // A file written since the last lookup is found without regard to case.
  EXPECT_TRUE(files.FileExists(Game("PROFILE.TXT")));
}

TEST_F(PosixFileSystemTest, ASaveIntoAMissingFolderFailsAndCreatesNothing) {
  // WriteFile creates no missing parent folders. It fails and leaves the root empty.
  EXPECT_FALSE(files.WriteFile(Game("nowhere\\Profile.txt"), "x"));
  EXPECT_TRUE(fs::is_empty(root));
}

TEST_F(PosixFileSystemTest, FoldersAreCreatedWithTheirParentsAndListedWithoutDots) {
  ASSERT_TRUE(files.CreateDirectories(Game("a\\b\\c")));
  EXPECT_TRUE(fs::is_directory(root / "a" / "b" / "c"));
  Write(root / "a" / "f.txt", "");
  auto entries = files.ListDirectory(Game("a"));
  std::sort(entries.begin(), entries.end(),
            [](const auto& x, const auto& y) { return x.name < y.name; });
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "b");
  EXPECT_TRUE(entries[0].isDirectory);
  EXPECT_EQ(entries[1].name, "f.txt");
  EXPECT_FALSE(entries[1].isDirectory);
}

TEST_F(PosixFileSystemTest, APipeReadsLikeAFileAndAFolderDoesNot) {
  const fs::path pipe = root / "input";
  // Opening a named pipe to read blocks until a writer opens it, so the writer runs on its own
  // thread. Its close ends the read.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::thread writer([&] { std::ofstream(pipe) << "1 close\n"; });
  EXPECT_EQ(files.ReadFile(pipe.string()), "1 close\n");
  writer.join();
  // A folder is not readable as a file and gives nullopt.
  EXPECT_EQ(files.ReadFile(root.string()), std::nullopt);
}

TEST_F(PosixFileSystemTest, OnlyTheTemporaryFilesOfEndedWritersAreRemoved) {
  const std::string dead = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getpid());
  // Stale names are ".~", the pid of an ended process, ".", a non-empty name (which may contain
  // dots, as in "a.b"), then ".tmp".
  const std::vector<std::string> stale = {".~" + dead + ".Profile.txt.tmp",
                                          ".~" + dead + ".GameParams.txt.tmp",
                                          ".~" + dead + ".a.b.tmp"};
  const std::vector<std::string> kept = {
      ".~" + alive + ".Profile.txt.tmp",  // its writer may be at work
      ".~1.Profile.txt.tmp",              // so may another user's
      "Profile.txt",
      ".~" + dead + ".tmp",        // no file name
      ".~" + dead + "..tmp",       // an empty file name
      ".~0" + dead + ".x.tmp",     // a pid WriteFile would not spell so
      ".~-" + dead + ".x.tmp",     // nor so
      ".~" + dead + ".x.tmp.old",  // other endings
      "~" + dead + ".x.tmp",       // other beginnings
      ".~" + dead + "x.txt.tmp",   // no dot after the pid
  };
  for (const std::string& name : stale) Write(root / name, "half a save");
  for (const std::string& name : kept) Write(root / name, "keep");
  // A folder and a symlink carrying stale-looking names must survive: only the matching regular
  // files are removed.
  fs::create_directory(root / (".~" + dead + ".folder.tmp"));
  fs::create_symlink(root / "Profile.txt", root / (".~" + dead + ".link.tmp"));

  std::vector<std::string> removed = files.RemoveInterruptedWrites(Game(""));
  std::sort(removed.begin(), removed.end());
  std::vector<std::string> expected = stale;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(removed, expected);
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(root / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(root / name)) << name;
  EXPECT_TRUE(fs::is_directory(root / (".~" + dead + ".folder.tmp")));
  EXPECT_TRUE(fs::is_symlink(root / (".~" + dead + ".link.tmp")));
  // A folder that does not exist gives an empty list rather than a failure.
  EXPECT_TRUE(files.RemoveInterruptedWrites(Game("missing")).empty());
}
