/*
 * Checks small script services: the current language read from lng.cfg in the program folder,
 * opening URLs and survey links through the shell, quitting, and the script log kept in the data
 * folder. Each test starts a host whose A_Init creates its app data folder. Logged searches the
 * game log.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "doubles/game_host.h"

namespace {

class MiscServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.WriteBundle("function A_Init() CreateAppDataFolder('HostGame') end\n");
    ASSERT_EQ(host.Start(), gfx::kOk);
    host.Calls();
  }
  bool Logged(const std::string& text) { return host.GameLog().find(text) != std::string::npos; }

  GameHost host;
};

// Tells every target on stderr, where a death test can see it.
class EchoShell : public Shell {
 public:
  // Printing before returning true lets EXPECT_EXIT match the opened targets in the dying child's
  // stderr.
  bool Open(const std::string& target) override {
    std::fprintf(stderr, "open %s\n", target.c_str());
    return true;
  }
};

TEST_F(MiscServicesTest, TheLanguageIsTheLastLineThatIsNoComment) {
  struct Case {
    const char* file;
    const char* language;
  };
  // Empty lines are skipped, and a line counts as a comment only when it starts with two dashes; a
  // file with no other line yields "".
  const Case cases[] = {
      {"-- comment\r\nen\r\nde\r\n", "de"},
      {"fr\r\n-- comment\r\n", "fr"},
      {"x\r\n\r\n", "x"},  // one character is a language
      {"-\r\n", "-"},      // too short to be a comment
      {"--\r\n", ""},      // a bare comment marker
      {"--de\r\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    host.Write("lng.cfg", c.file);
    EXPECT_EQ(host.Eval("GetCurrentLanguage()"), c.language) << c.file;
  }
  // A missing file also yields an empty language.
  std::filesystem::remove(host.program + "/lng.cfg");
  EXPECT_EQ(host.Eval("GetCurrentLanguage()"), "");
}

TEST_F(MiscServicesTest, TheLanguageFileIsReadFromTheProgramFolderWhereverTheScriptsAre) {
  host.Write("lng.cfg", "it\r\n");
  std::filesystem::create_directories(host.program + "/elsewhere");
  // The file is still found in the program folder, and reading it leaves the changed current
  // directory in place.
  host.files.SetCurrentDirectory(host.program + "/elsewhere");
  EXPECT_EQ(host.Eval("GetCurrentLanguage()"), "it");
  EXPECT_EQ(host.files.CurrentDirectory(), host.program + "/elsewhere");
}

TEST_F(MiscServicesTest, OpenUrlHandsTheTargetToTheShell) {
  host.Run("OpenUrl('https://example.org/a b')");
  EXPECT_EQ(host.shell.opened, (std::vector<std::string>{"https://example.org/a b"}));
}

TEST_F(MiscServicesTest, TheSurveyButtonOpensTheSurveyWhenThereIsOne) {
  // Without survey.url nothing opens and SurveyShown stays false.
  host.Run("WSurvey_BOk()");
  EXPECT_TRUE(host.shell.opened.empty());
  EXPECT_FALSE(host.form().SurveyShown);
  host.Write("survey.url", "x");
  host.Run("WSurvey_BOk()");
  EXPECT_EQ(host.shell.opened, (std::vector<std::string>{"survey.url"}));
  EXPECT_TRUE(host.form().SurveyShown);
  // With SurveyShown now set, closing does not open the survey again.
  host.Send(CloseMessage());  // not opened a second time
  EXPECT_EQ(host.shell.opened.size(), 1u);
}

TEST_F(MiscServicesTest, QuitGameOpensTheLinksAndEndsAtOnceWithoutSaving) {
  host.Write("Link.url", "x");
  host.Write("survey.url", "x");
  host.Run("function G_EndGame() io.open('saved.txt', 'w'):close() end");
  EchoShell echo;
  // Copies the installed ports and swaps only the shell; withEcho keeps the swap for the rest of
  // this scope.
  Ports echoing = InstalledPorts();
  echoing.shell = &echo;
  ScopedPorts withEcho(echoing);
  // The links open in this order, then the process exits with 0 without running G_EndGame, so
  // saved.txt is never written.
  EXPECT_EXIT(host.Run("QuitGame()"), ::testing::ExitedWithCode(0),
              "^open Link.url\nopen survey.url\n$");
  EXPECT_FALSE(host.Exists("saved.txt"));
  EXPECT_TRUE(Logged("TMainForm.QuitGame"));
}

TEST_F(MiscServicesTest, TheScriptLogIsCreatedEmptyAndTakesOneLinePerCall) {
  const std::string file = host.DataFolder() + "script.log";
  // Each write adds one CRLF-ended line, and a second InitLogFile empties the existing file.
  host.Run("InitLogFile('script.log') WriteToLogFile('first') WriteToLogFile('second')");
  EXPECT_EQ(GameHost::ReadNative(file), "first\r\nsecond\r\n");
  host.Run("InitLogFile('script.log')");
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(GameHost::ReadNative(file), "");
}

TEST_F(MiscServicesTest, AScriptLogNameThatCouldLeaveTheDataFolderIsRefused) {
  // Refused names: any slash or backslash, any "..", and the empty name. Each refusal is logged
  // rather than raised, so lua_pcall returns 0.
  for (const std::string name : {"../escape.log", "sub/x.log", "sub\\x.log", "..", "a..b", ""}) {
    lua_State* L = host.form().Lua->State();
    lua_getglobal(L, "InitLogFile");
    lua51.lua_pushstring(L, name.c_str());
    ASSERT_EQ(lua51.lua_pcall(L, 1, 0, 0), 0) << name;
    EXPECT_EQ(host.form().ScriptLogFile, "") << name;
    EXPECT_TRUE(Logged("InitLogFile(" + name + ") refused")) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(host.appData + "/Tessarine/escape.log"));
}

TEST_F(MiscServicesTest, WritingTheScriptLogBeforeItIsNamedIsFatal) {
  // WriteToLogFile with no log named ends the process with code 1.
  EXPECT_EXIT(host.Run("WriteToLogFile('early')"), ::testing::ExitedWithCode(1),
              "InitLogFile must come first");
}

}  // namespace
