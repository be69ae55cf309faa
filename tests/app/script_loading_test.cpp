/*
 * Tests how the host finds and starts the game's scripts. A plain AllLua.lua is preferred and its
 * scrambled AllLua.luac copy is rewritten, and the data folder may also be ../bin/data. A_Init
 * gets the command line's edit list and scene, the title file names the window, and the sound
 * table runs with the bundle. Missing or broken input ends the process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "doubles/game_host.h"
#include "store/block_scrambler.h"
#include "store/memory_stream.h"
#include "support/errors.h"

namespace {

// Scrambles bytes with the same key the host uses, as the comparison with the refreshed copy
// shows.
std::string Scrambled(const std::string& bytes) {
  TMemoryStream source(bytes);
  TMemoryStream target;
  ScrambleStream(source, target, "marzip");
  return std::string(target.View());
}

// A_Init writes its own word into calls, so the recorded call shows which bundle ran.
const std::string kSmallBundle = "calls = {}\r\nfunction A_Init() calls[1] = 'plain' end\r\n";

class ScriptLoadingTest : public ::testing::Test {
 protected:
  GameHost host;
};

TEST_F(ScriptLoadingTest, ThePlainBundleRunsAndRefreshesItsScrambledCopy) {
  host.Write("data/AllLua.lua", kSmallBundle);
  host.Write("data/AllLua.luac",
             Scrambled("calls = {}\r\nfunction A_Init() calls[1] = 'old' end\r\n"));
  ASSERT_EQ(host.Start(), gfx::kOk);
  // The plain bundle wins over an older scrambled copy, which is then rewritten from it.
  EXPECT_EQ(host.Calls(), "plain");
  EXPECT_EQ(host.Read("data/AllLua.luac"), Scrambled(kSmallBundle));
  EXPECT_EQ(host.form().Lua->Source,
            (std::vector<std::string>{"calls = {}", "function A_Init() calls[1] = 'plain' end"}));
}

TEST_F(ScriptLoadingTest, TheScrambledBundleAloneIsReadAndNothingIsWritten) {
  const std::string scrambled =
      Scrambled("calls = {}\r\nfunction A_Init() calls[1] = 'scrambled' end\r\n");
  host.Write("data/AllLua.luac", scrambled);
  ASSERT_EQ(host.Start(), gfx::kOk);
  EXPECT_EQ(host.Calls(), "scrambled");
  // With only the scrambled copy, no plain file is made and the copy is left as it was.
  EXPECT_FALSE(host.Exists("data/AllLua.lua"));
  EXPECT_EQ(host.Read("data/AllLua.luac"), scrambled);
}

TEST_F(ScriptLoadingTest, WithoutABundleTheGameEndsWithCodeZeroAndSaysWhatItLookedFor) {
  // Exit code 0, and the message names the expected path and the scrambled name beside it.
  EXPECT_EXIT(host.Start(), ::testing::ExitedWithCode(0),
              "^quorvantix: no game in .*/game: .*/game/data/AllLua\\.lua does not exist \\(nor "
              "AllLua\\.luac beside it\\)\\.\n$");
}

TEST_F(ScriptLoadingTest, AFolderThatCannotTakeTheScrambledCopyOnlyCostsAWarning) {
  host.Write("data/AllLua.lua", kSmallBundle);
  std::filesystem::create_directories(host.program + "/data/AllLua.luac");  // a folder in the way
  ASSERT_EQ(host.Start(), gfx::kOk);
  EXPECT_EQ(host.Calls(), "plain");
  // The game still runs, and the write failure only goes to the log.
  EXPECT_NE(host.Log().find("Cannot write " + host.program + "/data/AllLua.luac"),
            std::string::npos)
      << host.Log();
}

TEST_F(ScriptLoadingTest, TheGameDataMayLiveInTheBinFolderBesideTheProgramFolder) {
  std::filesystem::remove_all(host.program + "/data");
  host.Write("../bin/data/AllLua.lua", kSmallBundle);
  ASSERT_EQ(host.Start(), gfx::kOk);
  // DataPath is relative to the program folder and uses backslashes.
  EXPECT_EQ(host.form().DataPath, "..\\bin\\data\\");
  EXPECT_EQ(host.Calls(), "plain");
}

TEST_F(ScriptLoadingTest, TheProgramFoldersOwnDataWinsOverTheBinFolder) {
  host.Write("data/AllLua.lua", kSmallBundle);
  host.Write("../bin/data/AllLua.lua", "calls = {}\r\nfunction A_Init() calls[1] = 'bin' end\r\n");
  ASSERT_EQ(host.Start(), gfx::kOk);
  EXPECT_EQ(host.form().DataPath, "data\\");
  EXPECT_EQ(host.Calls(), "plain");
}

TEST_F(ScriptLoadingTest, AInitReceivesTheTimeTheEditListAndTheScene) {
  host.WriteBundle("function A_Init(...) record('A_Init', ...) end\n");
  // a and b both end up in the edit list, which A_Init receives as "a;b;".
  ASSERT_EQ(host.Start({"-e", "a", "-w", "[3,4]", "b"}), gfx::kOk);
  // The wall clock is the one before the start-up's first game-time reading.
  EXPECT_EQ(host.Calls(), "A_Init(0,0,1,1,a;b;,,0)");
  // -w with [3,4] places the window at 3,4 and makes it windowed.
  EXPECT_EQ(host.form().WindowX, 3);
  EXPECT_EQ(host.form().WindowY, 4);
  EXPECT_TRUE(host.game().Windowed);
}

TEST_F(ScriptLoadingTest, SceneModePassesTheSceneName) {
  host.WriteBundle("function A_Init(...) record('A_Init', ...) end\n");
  ASSERT_EQ(host.Start({"-s", "level2.lua"}), gfx::kOk);
  // The scene name reaches A_Init without its .lua extension.
  EXPECT_EQ(host.Calls(), "A_Init(0,0,1,1,,level2,0)");
}

TEST_F(ScriptLoadingTest, TheTitleFileNamesTheWindow) {
  host.Write("data/Game title.txt",
             "<?xml version=\"1.0\"?>\r\n<Game>\r\n  <GameTitle>Caf\xC3\xA9 Noir</GameTitle>\r\n"
             "</Game>\r\n");
  host.WriteBundle("function A_Init() CreateAppDataFolder('HostGame', 'Caption') end\n");
  ASSERT_EQ(host.Start(), gfx::kOk);
  // The GameTitle element's UTF-8 text is kept as it is and set as the window title.
  EXPECT_EQ(host.form().Title, "Caf\xC3\xA9 Noir");
  EXPECT_NE(
      std::find(host.window.calls.begin(), host.window.calls.end(), "SetTitle(Caf\xC3\xA9 Noir)"),
      host.window.calls.end());
}

TEST_F(ScriptLoadingTest, WithoutATitleTheCaptionNamesTheWindow) {
  host.Write("data/Game title.txt", "<Game><Other>x</Other></Game>");
  host.WriteBundle("function A_Init() CreateAppDataFolder('HostGame', 'Caption') end\n");
  ASSERT_EQ(host.Start(), gfx::kOk);
  // With no GameTitle element, Title stays empty and CreateAppDataFolder's second argument becomes
  // the window title.
  EXPECT_EQ(host.form().Title, "");
  EXPECT_NE(std::find(host.window.calls.begin(), host.window.calls.end(), "SetTitle(Caption)"),
            host.window.calls.end());
}

TEST_F(ScriptLoadingTest, ATitleFileWithoutAnyElementIsFatal) {
  host.Write("data/Game title.txt", "no markup at all");
  host.WriteBundle();
  // The entry ends the process with the error's text.
  try {
    host.Start();
    FAIL() << "no error";
  } catch (const HostError& error) {
    EXPECT_NE(std::string(error.what()).find("holds no element"), std::string::npos);
  }
}

// The table runs as part of the bundle's chunk, but an error in it is
// reported under the table's own name and line numbers.
TEST_F(ScriptLoadingTest, AnErrorInTheSoundTableNamesTheTableAndItsOwnLine) {
  host.Write("data/AllLua.lua", "a = 1\r\nb = 2\r\nc = 3\r\n");
  host.Write("data/sounds/soundsID.lua", "snd_click = 1\r\nerror('bad sound table')\r\n");
  EXPECT_EXIT(host.Start(), ::testing::ExitedWithCode(1),
              "^\r\ndata/sounds/soundsID\\.lua:2: bad sound table\r\n"
              "     \\[1\\]: snd_click = 1\r\n"
              "     \\[2\\]: error\\('bad sound table'\\)\n$");
}

TEST_F(ScriptLoadingTest, TheSoundTableDefinesItsGlobals) {
  host.WriteBundle("function A_Init() record('A_Init', snd_click) end\n");
  host.Write("data/sounds/soundsID.lua", "snd_click = 7\r\n");
  ASSERT_EQ(host.Start(), gfx::kOk);
  EXPECT_EQ(host.Calls(), "A_Init(7)");
  // The sound table's line comes after the bundle's lines in Source.
  EXPECT_EQ(host.form().Lua->Source.back(), "snd_click = 7");
}

TEST_F(ScriptLoadingTest, TheTextureBlockOfTheBundleFillsThePictureTable) {
  host.WriteBundle(
      "-- START Textures.lua\n"
      "Textures = {\n"
      "{name=\"door.png\";Texture=\"atlas\";PosX=1;PosY=2;Width=30;Height=40;Rotate=true;"
      "Compress=false;},\n"
      "}\n"
      "-- END Textures.lua\n");
  ASSERT_EQ(host.Start(), gfx::kOk);
  // FindPicture gives the record's index, or -1 when the name is absent.
  const int32_t index = FindPicture(host.form().Pictures, "door.png");
  ASSERT_GE(index, 0);
  const tTexSurface& door = host.form().Pictures[static_cast<size_t>(index)];
  EXPECT_EQ(door.Texture, "atlas");
  EXPECT_EQ(door.Width, 30);
  EXPECT_TRUE(door.Rotate);
}

TEST_F(ScriptLoadingTest, ABundleThatDoesNotCompileIsFatal) {
  host.Write("data/AllLua.lua", "function (\r\n");
  // A compile error ends with code 1, and the empty pattern accepts any message.
  EXPECT_EXIT(host.Start(), ::testing::ExitedWithCode(1), "");
}

}  // namespace
