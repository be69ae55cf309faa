// The player's files across starts: a value the files cannot hold costs no
// other value, a project name stays inside the player's folder, saves cut
// short leave nothing behind, and no settings file keeps the game from
// starting.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "doubles/ended_process.h"
#include "e2e_harness.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// The data folder name the store game uses when it gets no -e argument.
constexpr const char* kProject = "E2EStore";

// Reads trace.txt from the given project's data folder, so the test for bad project names can read
// UnnamedGame's.
std::vector<std::string> Trace(const GameRun& run, const std::string& project = kProject) {
  return ReadLines(run.DataFolder(project) / "trace.txt");
}

// Sorted, so the comparisons do not depend on the order the directory is listed in.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Makes the parent folders first, since the data folder does not exist before the first run.
void WriteFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace

TEST(Store, AValueWithALineBreakCostsNoOtherValue) {
  GameRun run(TestGame("store"));
  RunResult first = run.Run(RunOptions({"-w"}, 1));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_EQ(Trace(run), (std::vector<std::string>{"profile []", "params []"}));

  RunResult second = run.Run(RunOptions({"-w"}, 1));
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // The value refused for its line break is missing, but a and b are both kept, in Profile.txt and
  // in what the game reads back.
  EXPECT_EQ(Trace(run), (std::vector<std::string>{"profile [a!1!b!2!]", "params [x=1,y=2]"}));
  EXPECT_EQ(ReadText(run.DataFolder(kProject) / "Profile.txt"), "a=1\r\nb=2\r\n");
  const std::optional<std::string> log = ReadText(run.DataFolder(kProject) / "E2EStore.log");
  ASSERT_TRUE(log);
  EXPECT_NE(log->find("SetProfileParam refuses the item \"note\": Profile.txt cannot keep a "
                      "line break"),
            std::string::npos);
}

TEST(Store, AProjectNameThatIsNoFolderNameGetsTheDefaultFolder) {
  // Each name holds a path separator or "..", and each must fall back to UnnamedGame.
  for (const std::string name : {"My/Game", "..\\..\\x", "../../x"}) {
    SCOPED_TRACE(name);
    GameRun run(TestGame("store"));
    RunResult result = run.Run(RunOptions({"-e", name, "-w"}, 1));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Trace(run, "UnnamedGame"), (std::vector<std::string>{"profile []", "params []"}));
    // Work holds only the three folders the harness makes, so nothing was written outside the
    // player's folder.
    EXPECT_EQ(Names(run.Work()), (std::vector<std::string>{"game", "home", "xdg-data"}));
    EXPECT_EQ(Names(run.Work() / "xdg-data" / "Tessarine"),
              (std::vector<std::string>{"UnnamedGame"}));
  }
}

TEST(Store, TheTemporaryFilesOfSavesCutShortAreRemovedAtStart) {
  GameRun run(TestGame("store"));
  // Temporary names carry ".~" and a process id: files of an ended process are removed, but those
  // of a live process and a plain .tmp file are kept.
  const std::string dead = ".~" + std::to_string(EndedProcess());
  const std::string alive = ".~" + std::to_string(::getpid());
  const fs::path data = run.DataFolder(kProject);
  const std::vector<fs::path> stale = {data / (dead + ".Profile.txt.tmp"),
                                       data / (dead + ".GameParams.txt.tmp"),
                                       run.GameDir() / (dead + ".Log.txt.tmp")};
  const std::vector<fs::path> kept = {data / (alive + ".Profile.txt.tmp"),
                                      run.GameDir() / (alive + ".Log.txt.tmp"),
                                      run.GameDir() / "notes.tmp"};
  for (const fs::path& file : stale) WriteFile(file, "half a save");
  for (const fs::path& file : kept) WriteFile(file, "keep");

  RunResult result = run.Run(RunOptions({"-w"}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (const fs::path& file : stale) EXPECT_FALSE(fs::exists(file)) << file;
  for (const fs::path& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
}

// 4000 blank CRLF lines lie between the two settings, and both must still be read in order.
TEST(Store, ThousandsOfBlankLinesInTheSettingsStopNoStart) {
  GameRun run(TestGame("store"));
  std::string params;
  for (int i = 0; i < 4000; ++i) params += "\r\n";
  WriteFile(run.DataFolder(kProject) / "GameParams.txt", "Volume=7\r\n" + params + "Music=40\r\n");

  RunResult result = run.Run(RunOptions({"-w"}, 1));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Trace(run), (std::vector<std::string>{"profile []", "params [Volume=7,Music=40]"}));
}
