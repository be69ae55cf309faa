/*
 * Runs three FileWatcher kinds against a real temporary folder. The inotify watcher reports events
 * as they happen. The polling watcher reports a file only once it looks the same on two looks in a
 * row. PosixFileWatcher gives an empty note and inotify's created-and-written pair, as inotify
 * does. Each test builds a fresh folder tree in SetUp, changes files on disk and then drains
 * TakeChanges. Describe turns the changes into short readable lines for comparison, and Watch
 * explains a refusal or its watching method through its out string.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/posix/inotify_file_watcher.h"
#include "platform/posix/polling_file_watcher.h"
#include "platform/posix/posix_file_watcher.h"

namespace fs = std::filesystem;

namespace {

using Kind = FileChange::Kind;

// Each change becomes "<leaf of folder>/<name> <kind>", for example "data/AllLua.lua written". Any
// kind other than the first three prints as "lost".
std::vector<std::string> Describe(const std::vector<FileChange>& changes) {
  std::vector<std::string> lines;
  for (const FileChange& change : changes) {
    const char* kind = change.kind == Kind::Written   ? "written"
                       : change.kind == Kind::MovedIn ? "moved in"
                       : change.kind == Kind::Created ? "created"
                                                      : "lost";
    lines.push_back(fs::path(change.folder).filename().string() + "/" + change.name + " " + kind);
  }
  return lines;
}

class FileWatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the six X's in place with a unique suffix. It therefore needs the writable
    // buffer, and the changed pattern becomes the folder name.
    std::string pattern = (fs::temp_directory_path() / "qv-watch-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    data = root / "data";
    // The Textures sub-folder exists so the tests can show that changes below the watched folder
    // are not reported.
    fs::create_directories(data / "Textures");
  }
  void TearDown() override { fs::remove_all(root); }
  static void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }

  fs::path root, data;
};

TEST_F(FileWatcherTest, InotifyReportsWritesRenamesAndNewFilesOfTheFolderOnly) {
  std::string error;
  std::unique_ptr<InotifyFileWatcher> watcher = InotifyFileWatcher::Create(error);
  ASSERT_TRUE(watcher) << error;
  std::string note;
  ASSERT_TRUE(watcher->Watch(data.string(), note)) << note;
  EXPECT_EQ(note, "");
  EXPECT_TRUE(watcher->TakeChanges().empty());  // nothing yet, and no waiting for it

  Write(data / "AllLua.lua", "old");                         // created, then closed
  Write(root / "elsewhere.lua", "x");                        // not in the folder
  Write(data / "Textures" / "atlas.png", "x");               // in a sub-folder
  Write(data / "AllLua.lua.tmp", "new");                     // an editor's save ...
  fs::rename(data / "AllLua.lua.tmp", data / "AllLua.lua");  // ... renamed over the file
  fs::create_directory(data / "sub");                        // folders are no files
  // Only files directly in data are reported. A file written with ofstream yields created, then
  // written when it is closed. The temporary save file shows up under its own name, and the rename
  // gives "moved in" for the target. The root file, the sub-folder file and the new folder are
  // absent.
  EXPECT_EQ(Describe(watcher->TakeChanges()),
            (std::vector<std::string>{"data/AllLua.lua created", "data/AllLua.lua written",
                                      "data/AllLua.lua.tmp created", "data/AllLua.lua.tmp written",
                                      "data/AllLua.lua moved in"}));
  EXPECT_TRUE(watcher->TakeChanges().empty());
}

TEST_F(FileWatcherTest, InotifyWaitsUntilAChangeOrTheTimeout) {
  std::string error;
  std::unique_ptr<InotifyFileWatcher> watcher = InotifyFileWatcher::Create(error);
  ASSERT_TRUE(watcher) << error;
  std::string note;
  ASSERT_TRUE(watcher->Watch(data.string(), note));
  // A 1 ms timeout with nothing queued must simply return.
  watcher->WaitForChanges(1);  // nothing comes: the wait ends with its timeout
  Write(data / "AllLua.lua", "x");
  // The change is queued: the wait returns at once rather than after a minute.
  watcher->WaitForChanges(60000);
  // Two changes: created and written for the one new file.
  EXPECT_EQ(watcher->TakeChanges().size(), 2u);
}

TEST_F(FileWatcherTest, AFolderThatIsNotThereCannotBeWatched) {
  std::string error;
  std::unique_ptr<InotifyFileWatcher> inotify = InotifyFileWatcher::Create(error);
  ASSERT_TRUE(inotify) << error;
  // An interval of 0 makes every TakeChanges call take a fresh look.
  PollingFileWatcher polling(std::chrono::milliseconds(0));
  PosixFileWatcher posix;
  for (FileWatcher* watcher :
       std::initializer_list<FileWatcher*>{inotify.get(), &polling, &posix}) {
    std::string note;
    EXPECT_FALSE(watcher->Watch((root / "missing").string(), note));
    // The note carries the system's error text for the missing folder, whichever watcher is used.
    EXPECT_NE(note.find("No such file or directory"), std::string::npos) << note;
  }
}

TEST_F(FileWatcherTest, LookingReportsAFileOnceItHoldsStill) {
  Write(data / "AllLua.lua", "old");
  PollingFileWatcher watcher(std::chrono::milliseconds(0));
  std::string note;
  ASSERT_TRUE(watcher.Watch(data.string(), note));
  // The note names the method and the interval.
  EXPECT_EQ(note, "by looking every 0 ms");
  EXPECT_TRUE(watcher.TakeChanges().empty());  // what was there is no change

  Write(data / "AllLua.lua", "new text");
  Write(data / "Textures" / "atlas.png", "x");
  // Size or contents differ from the previous look, so the file is held back as possibly half
  // written. The file in Textures is never reported.
  EXPECT_TRUE(watcher.TakeChanges().empty());  // changed since the last look: maybe half done
  Write(data / "AllLua.lua", "newer text");
  EXPECT_TRUE(watcher.TakeChanges().empty());  // still changing
  // This third look finds the file as the second look left it, so it is reported once, as written.
  EXPECT_EQ(Describe(watcher.TakeChanges()), (std::vector<std::string>{"data/AllLua.lua written"}));
  EXPECT_TRUE(watcher.TakeChanges().empty());

  Write(data / "new.png", "x");
  EXPECT_TRUE(watcher.TakeChanges().empty());
  // A new file is also reported as "written", not "created", and again only on the second look
  // after it appeared.
  EXPECT_EQ(Describe(watcher.TakeChanges()), (std::vector<std::string>{"data/new.png written"}));
}

TEST_F(FileWatcherTest, LookingWaitsForTheIntervalBetweenLooks) {
  PollingFileWatcher watcher(std::chrono::hours(1));
  std::string note;
  ASSERT_TRUE(watcher.Watch(data.string(), note));
  Write(data / "AllLua.lua", "x");
  EXPECT_TRUE(watcher.TakeChanges().empty());
  EXPECT_TRUE(watcher.TakeChanges().empty());  // no look yet: the hour is not over
  // One hour is 3,600,000 ms. More than 3,000,000 left shows that the wait is counted from the
  // watch and has barely begun.
  EXPECT_GT(watcher.MsUntilNextLook(), 3000000u);
}

TEST_F(FileWatcherTest, TheMachinesWatcherUsesInotify) {
  PosixFileWatcher watcher;
  std::string note;
  ASSERT_TRUE(watcher.Watch(data.string(), note));
  EXPECT_EQ(note, "");
  Write(data / "AllLua.lua", "x");
  EXPECT_EQ(Describe(watcher.TakeChanges()),
            (std::vector<std::string>{"data/AllLua.lua created", "data/AllLua.lua written"}));
}

}  // namespace
