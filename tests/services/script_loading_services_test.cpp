/*
 * Runs script functions through a GameHost double that writes a game bundle into a program folder
 * and starts it. The tests cover ReLoadLua merging the folder's Lua files, GetDialogList naming
 * the folders under History, and SetFormCaption touching only the form. Each test writes its files
 * first, then runs or evaluates one chunk and checks the recorded calls, files and log.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "doubles/game_host.h"

namespace {

// The pieces of a ";"-ended list, sorted (directory order is the file
// system's own).
std::vector<std::string> SortedPieces(const std::string& list) {
  // Each piece runs up to a ';', so "a;b;" gives {a, b} and "" gives nothing.
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t end = list.find(';'); end != std::string::npos; end = list.find(';', start)) {
    pieces.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  // start reaches the size only when the text ends with ';' or is empty. "a;b" leaves "b" unread
  // and fails, with the list shown.
  EXPECT_EQ(start, list.size()) << list;
  std::sort(pieces.begin(), pieces.end());
  return pieces;
}

class ScriptFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.WriteBundle();
    ASSERT_EQ(host.Start(), gfx::kOk);
    // The result is discarded; the call is made once after startup, before any test chunk runs.
    host.Calls();
  }
  GameHost host;
};

TEST_F(ScriptFunctionsTest, ReLoadLuaRunsTheLuaFilesOfTheProgramFolderAndSaysSoWithF5) {
  // Of these files only the templates engine file and Extra.LUA are expected in the merged
  // AllLua.lua. The engine file comes first, the .LUA ending is taken in upper case, and the .txt
  // and .luac files are left out.
  host.Write("ZunInterfaceTemplatesEngine.lua", "order = 'engine'\r\n");
  host.Write("Extra.LUA",
             "order = order .. ',extra'\r\n"
             "function A_KeyDown(k, c) record('reloaded', k, c, order) end\r\n");
  host.Write("notes.txt", "order = 'wrong'\r\n");
  host.Write("AllLua.luac", "not lua");
  host.Run("ReLoadLua()");
  // 116 is the key code the reloaded handler receives, which the test's name ties to F5.
  // "engine,extra" shows the engine file ran before Extra.LUA.
  EXPECT_EQ(host.Calls(), "reloaded(116,0,engine,extra)");
  EXPECT_EQ(host.Read("AllLua.lua"),
            "order = 'engine'\r\norder = order .. ',extra'\r\n"
            "function A_KeyDown(k, c) record('reloaded', k, c, order) end\r\n");
  EXPECT_NE(host.GameLog().find("LoadFromFile Extra.LUA"), std::string::npos);
}

TEST_F(ScriptFunctionsTest, ReLoadLuaWithoutTheTemplatesEngineIsFatal) {
  // Without the templates engine file the process ends with code 1, and its output names that
  // file.
  EXPECT_EXIT(host.Run("ReLoadLua()"), ::testing::ExitedWithCode(1),
              "ZunInterfaceTemplatesEngine.lua");
}

TEST_F(ScriptFunctionsTest, GetDialogListNamesTheSubFoldersOfHistory) {
  // With no History folder the list is empty. Below, the plain file inside History is left out and
  // only the two folders are named.
  EXPECT_EQ(host.Eval("GetDialogList()"), "");
  std::filesystem::create_directories(host.program + "/History/save1");
  std::filesystem::create_directories(host.program + "/History/save2");
  host.Write("History/readme.txt", "x");
  EXPECT_EQ(SortedPieces(host.Eval("GetDialogList()")),
            (std::vector<std::string>{"save1", "save2"}));
}

TEST_F(ScriptFunctionsTest, SetFormCaptionOnlyKeepsTheText) {
  host.window.calls.clear();
  host.Run("SetFormCaption('Hello')");
  EXPECT_EQ(host.form().Caption, "Hello");
  // No recorded window call means the caption is only stored on the form, not passed on to a
  // window.
  EXPECT_TRUE(host.window.calls.empty());
}

}  // namespace
