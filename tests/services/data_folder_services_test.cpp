/*
 * Runs the data-folder script functions CreateAppDataFolder, LoadLuas, LoadSplash and ReLoadSplash
 * through a GameHost double. Each test starts a game and runs Lua. It then inspects the global
 * Paths(), the form's parameter and profile stores, the log engine and the files on disk.
 * SplashTest starts a game whose A_Init itself creates the data folder and sets the screen
 * resolutions before any pictures are loaded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "app/marker_file.h"
#include "doubles/ended_process.h"
#include "doubles/game_host.h"
#include "support/log.h"

namespace {

// The data-folder functions as the scripts call them, on a started game
// whose A_Init does nothing.
class DataFolderTest : public ::testing::Test {
 protected:
  // Run needs a started host, so every test calls Start or StartWith first. An ASSERT failure here
  // only returns from this helper.
  void Start() {
    host.WriteBundle("function A_Init() end\n");
    ASSERT_EQ(host.Start(), gfx::kOk);
  }
  // The per-user game folder in slash form for filesystem calls, while Paths() reports
  // backslash-separated paths.
  std::string Game() const { return host.appData + "/Tessarine/MyGame/"; }
  // "(absent)" keeps a missing key apart from a key whose value is empty.
  static std::string Value(const tAssArray& store, const std::string& key) {
    const int32_t i = store.IndexOf(key);
    return i < 0 ? "(absent)" : store.Item(i).Value;
  }

  GameHost host;
};

TEST_F(DataFolderTest, TheProjectGetsItsFolderAndLogUnderTheUsersData) {
  Start();
  host.Run("CreateAppDataFolder('MyGame')");
  const AppPaths& paths = Paths();
  EXPECT_EQ(paths.ProjectName, "MyGame");
  EXPECT_EQ(paths.ProgramPath, host.program + "\\");
  EXPECT_EQ(paths.DataFolder, host.appData + "\\Tessarine\\MyGame\\");
  EXPECT_EQ(paths.DesktopFolder, Paths().UserProfile + "\\Desktop");
  EXPECT_EQ(paths.DocumentsFolder, host.documents);
  EXPECT_TRUE(std::filesystem::is_directory(Game()));
  AddHint("into the game's log");
  EXPECT_NE(GameHost::ReadNative(Game() + "MyGame.log").find("into the game's log"),
            std::string::npos);
  // With no parameter files, the stores exist but are empty.
  ASSERT_NE(host.form().GameParams, nullptr);
  EXPECT_EQ(host.form().GameParams->Count(), 0);
  EXPECT_EQ(host.form().Profile->Count(), 0);
}

TEST_F(DataFolderTest, TheCaptionNamesTheWindowInItsOwnEncoding) {
  // Game texts are UTF-8 when they are valid UTF-8, else Windows-1252.
  const std::pair<std::string, std::string> cases[] = {
      {"Caf\xE9 Noir", "Caf\xC3\xA9 Noir"},
      {"Caf\xC3\xA9 Noir", "Caf\xC3\xA9 Noir"},
      {"Plain", "Plain"},
  };
  Start();
  for (const auto& [caption, shown] : cases) {
    // Only this call's window requests are kept, so a match proves that this caption produced the
    // title.
    host.window.calls.clear();
    host.Run("CreateAppDataFolder('MyGame', '" + caption + "')");
    EXPECT_NE(
        std::find(host.window.calls.begin(), host.window.calls.end(), "SetTitle(" + shown + ")"),
        host.window.calls.end())
        << caption;
  }
}

TEST_F(DataFolderTest, WithoutArgumentsNothingHappens) {
  Start();
  host.Run("CreateAppDataFolder()");
  EXPECT_EQ(Paths().DataFolder, "");
  // Without a project name nothing is set up, so GameParams is never created.
  EXPECT_EQ(host.form().GameParams, nullptr);
}

TEST_F(DataFolderTest, ShippedParametersWinOverTheUsersButAddNothing) {
  Start();
  std::filesystem::create_directories(Game());
  host.Write("../appdata/Tessarine/MyGame/GameParams.txt",
             "Fullscreen=true\r\nMusic=40\r\nDebugMode=true\r\n");
  host.Write("GameParams.txt", "Fullscreen=false\r\nDebugMode=true\r\nNewKey=1\r\n");
  host.Run("CreateAppDataFolder('MyGame')");
  const tAssArray& params = *host.form().GameParams;
  // The user's file gives the keys and their order. A key the shipped file also has takes the
  // shipped value, so Fullscreen becomes false. The shipped NewKey is found only in ShippedParams.
  EXPECT_EQ(params.Items(), (std::vector<tAssPair>{
                                {"Fullscreen", "false"}, {"Music", "40"}, {"DebugMode", "true"}}));
  EXPECT_EQ(Value(*host.form().ShippedParams, "NewKey"), "1");
}

TEST_F(DataFolderTest, WithoutShippedParametersTheDebugSwitchesAreTurnedOff) {
  Start();
  host.Write("../appdata/Tessarine/MyGame/GameParams.txt",
             "DebugMode=true\r\ncheatmode=true\r\ndebugmode=true\r\nMusic=40\r\n");
  host.Run("CreateAppDataFolder('MyGame')");
  // With no shipped GameParams.txt, DebugMode and cheatmode are set to false while other keys keep
  // the user's values.
  EXPECT_EQ(host.form().GameParams->Items(),
            (std::vector<tAssPair>{{"DebugMode", "false"},
                                   {"cheatmode", "false"},
                                   {"debugmode", "true"},  // keys are exact
                                   {"Music", "40"}}));
}

TEST_F(DataFolderTest, AScreen600HighForcesFullScreen) {
  // On an 800x600 desktop, Fullscreen ends up true even though the shipped file, which otherwise
  // wins, says false.
  host.window.desktop = {800, 600, 60, gfx::Format::X8R8G8B8};
  Start();
  host.Write("GameParams.txt", "Fullscreen=false\r\n");
  host.Write("../appdata/Tessarine/MyGame/GameParams.txt", "Fullscreen=true\r\n");
  host.Run("CreateAppDataFolder('MyGame')");
  EXPECT_EQ(Value(*host.form().GameParams, "Fullscreen"), "true");
}

TEST_F(DataFolderTest, TheMarkerMakesTheProgramFolderTheDataFolderAndTheProfilePlain) {
  Start();
  // The ten digits are read as two five-digit codes. This pair moves the data folder to the
  // program folder, puts the profile in plain mode, and sends the log there too.
  host.Write(MarkerFileName(), "2468131864");
  host.Write("Profile.txt", "Player=Ann\r\n");
  host.Run("CreateAppDataFolder('MyGame')");
  EXPECT_EQ(Paths().DataFolder, host.program + "\\");
  EXPECT_EQ(host.form().MarkerCode1, 24681);
  EXPECT_EQ(host.form().MarkerCode2, 31864);
  EXPECT_TRUE(host.form().Profile->InPlainMode());
  EXPECT_EQ(Value(*host.form().Profile, "Player"), "Ann");
  AddHint("marker log");
  EXPECT_NE(host.Read("MyGame.log").find("marker log"), std::string::npos);
}

TEST_F(DataFolderTest, AMarkerOfTwoLinesOrOtherCodesChangesNoFolder) {
  Start();
  // A marker with a second line is not read at all, so the codes stay 0. The other code pair is
  // read but leaves the folder per-user and the profile not plain.
  host.Write(MarkerFileName(), "2468131864\r\nmore\r\n");
  host.Run("CreateAppDataFolder('MyGame')");
  EXPECT_EQ(Paths().DataFolder, host.appData + "\\Tessarine\\MyGame\\");
  EXPECT_EQ(host.form().MarkerCode1, 0);

  host.Write(MarkerFileName(), "1111122222");
  host.Run("CreateAppDataFolder('MyGame')");
  EXPECT_EQ(Paths().DataFolder, host.appData + "\\Tessarine\\MyGame\\");
  EXPECT_EQ(host.form().MarkerCode1, 11111);
  EXPECT_EQ(host.form().MarkerCode2, 22222);
  EXPECT_FALSE(host.form().Profile->InPlainMode());
}

TEST_F(DataFolderTest, WithoutAPerUserFolderTheProgramFolderHoldsTheDataAndNoMarkerIsRead) {
  // Cleared before Start, so the host starts without a per-user base.
  Paths().AppDataBase.clear();
  Start();
  host.Write(MarkerFileName(), "1111122222");
  host.Run("CreateAppDataFolder('MyGame')");
  EXPECT_EQ(Paths().DataFolder, host.program + "\\");
  EXPECT_EQ(host.form().MarkerCode1, 0);
}

TEST_F(DataFolderTest, TheSettingsStringOfLoadLuasNamesTheProjectAndTheLogDetail) {
  Start();
  // Pairs are split at the first '=', and the later ProjectName=tail does not replace the first.
  // An entry without '=' causes no failure. DetalizationMode=1 sets Log.txt's level, while the
  // project log Viewer.log gets level 3.
  host.Run(
      "LoadLuas(1, 2, 'ProjectName=Viewer;CompanyName=Tess=arine;DetalizationMode=1;"
      "TitleCaption=x;junk;ProjectName=tail')");
  const AppPaths& paths = Paths();
  EXPECT_EQ(paths.ProjectName, "Viewer");
  EXPECT_EQ(paths.CompanyName, "Tess=arine");
  EXPECT_EQ(paths.DataFolder, host.appData + "\\Tessarine\\Viewer\\");
  TZunLogEngine& logs = *LogEngine();
  ASSERT_NE(logs.FindLogFile("Log.txt"), nullptr);
  EXPECT_EQ(logs.FindLogFile("Log.txt")->DetalizationMode, 1);
  ASSERT_NE(logs.CurrentLog, nullptr);
  EXPECT_EQ(logs.CurrentLog->FileName, "Viewer.log");
  EXPECT_EQ(logs.CurrentLog->DetalizationMode, 3);
}

TEST_F(DataFolderTest, LoadLuasWithFewerThanThreeArgumentsDoesNothing) {
  Start();
  host.Run("LoadLuas(1, 'ProjectName=Viewer;')");
  EXPECT_EQ(Paths().ProjectName, "");
}

TEST_F(DataFolderTest, ADetailLevelThatIsNoNumberIsFatal) {
  Start();
  // EXPECT_EXIT runs the call in a child process, which must exit with code 1 and print the
  // offending value.
  EXPECT_EXIT(host.Run("LoadLuas(1, 2, 'DetalizationMode=high;')"), ::testing::ExitedWithCode(1),
              "high");
}

TEST_F(DataFolderTest, AProjectNameThatIsNoPlainFolderNameGivesTheDefaultFolder) {
  // Lua expressions of the names.
  const char* names[] = {"'../../x'", "[[..\\..\\x]]", "'My/Game'", "'/tmp/x'",
                         "'..'",      "'.'",           "''",        "'line\\nbreak'"};
  // Each name climbs out of the base, holds a separator, is absolute, is a dot name, is empty, or
  // holds a line break; all of them fall back to UnnamedGame.
  Start();
  const std::string fallback = host.appData + "/Tessarine/UnnamedGame/";
  for (const char* name : names) {
    SCOPED_TRACE(name);
    host.Run(std::string("CreateAppDataFolder(") + name + ")");
    EXPECT_EQ(Paths().DataFolder, host.appData + "\\Tessarine\\UnnamedGame\\");
    EXPECT_EQ(Paths().ProjectName, "UnnamedGame");
    EXPECT_NE(host.form().Profile, nullptr);
    // Saving a profile value writes Profile.txt into the fallback folder, proving the fallback is
    // really used. The file is removed after each name, so the next check needs a fresh write.
    host.Run("SetProfileParam('saved=yes')");
    EXPECT_TRUE(std::filesystem::exists(fallback + "Profile.txt"));
    EXPECT_NE(GameHost::ReadNative(fallback + "UnnamedGame.log").find("is not a plain folder name"),
              std::string::npos);
    std::filesystem::remove(fallback + "Profile.txt");
  }
  std::vector<std::string> everything;
  // The final listing shows that no name created anything beyond the fallback folder and its log,
  // and that nothing appeared above appData.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(host.appData))
    everything.push_back(std::filesystem::relative(entry.path(), host.appData).string());
  std::sort(everything.begin(), everything.end());
  EXPECT_FALSE(std::filesystem::exists(host.appData + "/../x"));
  EXPECT_EQ(everything, (std::vector<std::string>{"Tessarine", "Tessarine/UnnamedGame",
                                                  "Tessarine/UnnamedGame/UnnamedGame.log"}));
}

TEST_F(DataFolderTest, LoadLuasRefusesTheSameNames) {
  Start();
  // LoadLuas applies the same check and logs the refused name.
  host.Run("LoadLuas(1, 2, [[ProjectName=..\\..\\x;]])");
  EXPECT_EQ(Paths().DataFolder, host.appData + "\\Tessarine\\UnnamedGame\\");
  EXPECT_NE(GameHost::ReadNative(host.appData + "/Tessarine/UnnamedGame/UnnamedGame.log")
                .find("The project name \"..\\..\\x\" is not a plain folder name"),
            std::string::npos);
}

TEST_F(DataFolderTest, SavesLeftHalfDoneByAnEndedProcessAreRemoved) {
  Start();
  const std::string dead = ".~" + std::to_string(EndedProcess());
  const std::string alive = ".~" + std::to_string(::getpid());
  const std::string data = "../appdata/Tessarine/MyGame/";
  // Stale files sit in the data folder, the program folder and its data subfolder. The live
  // process's temporaries and the real files must be left alone.
  const std::vector<std::string> stale = {data + dead + ".Profile.txt.tmp", dead + ".Log.txt.tmp",
                                          "data/" + dead + ".AllLua.luac.tmp"};
  const std::vector<std::string> kept = {data + alive + ".Profile.txt.tmp", data + "Profile.txt",
                                         alive + ".Log.txt.tmp"};
  for (const std::string& file : stale) host.Write(file, "half");
  for (const std::string& file : kept) host.Write(file, "keep");
  host.Run("CreateAppDataFolder('MyGame')");
  for (const std::string& file : stale) EXPECT_FALSE(host.Exists(file)) << file;
  for (const std::string& file : kept) EXPECT_TRUE(host.Exists(file)) << file;
  EXPECT_NE(GameHost::ReadNative(Game() + "MyGame.log")
                .find(".Profile.txt.tmp, left by an interrupted save"),
            std::string::npos);
}

class SplashTest : public DataFolderTest {
 protected:
  // A_Init creates the HostGame data folder and sets the resolution list. Splash choice therefore
  // depends on that screen shape and on window arguments such as -w.
  void StartWith(const std::vector<std::string>& arguments, const std::string& resolution) {
    host.WriteBundle("function A_Init() CreateAppDataFolder('HostGame') SetSystemResolution(" +
                     resolution + ") end\n");
    ASSERT_EQ(host.Start(arguments), gfx::kOk);
  }
  void Files(const std::vector<std::string>& names) {
    // Every file gets the same 64x48 PNG bytes, whatever its extension.
    for (const std::string& name : names) host.Write("Splash/" + name, TestPngBytes(64, 48));
  }
  // LoadSplash returns the names as multiple values, which are gathered into a table and read back
  // one by one. Sorting makes the comparison independent of load order.
  std::vector<std::string> Loaded() {
    host.Run("names = {LoadSplash()}");
    std::vector<std::string> names;
    const int count = std::stoi(host.Eval("#names"));
    for (int i = 1; i <= count; ++i) names.push_back(host.Eval("names[" + std::to_string(i) + "]"));
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(SplashTest, PicturesOfTheScreensShapeBecomeSurfaces) {
  StartWith({}, "800, 600");  // full screen 4:3
  // 1024x768 matches the 4:3 screen and 1280x800 does not. The .txt and .bmp files are not taken,
  // extension case is ignored, and a directory with a matching name is skipped.
  Files({"a1024x768.png", "B1024X768.JPG", "c1280x800.png", "d1024x768.txt", "e1024x768.bmp"});
  std::filesystem::create_directories(host.program + "/Splash/dir1024x768.png");
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"B1024X768.JPG", "a1024x768.png"}));
  EXPECT_EQ(host.form().SplashList.size(), 2u);
  // The surface takes its size from the image, not from the name.
  const int32_t a = host.engine().FindSurface("a1024x768.png");
  ASSERT_GE(a, 0);
  EXPECT_EQ(host.engine().Surfaces[static_cast<size_t>(a)].Width, 64);
  EXPECT_EQ(host.engine().Surfaces[static_cast<size_t>(a)].Height, 48);

  // ReLoadSplash frees the loaded surfaces and empties the list.
  host.Run("ReLoadSplash()");
  EXPECT_LT(host.engine().FindSurface("a1024x768.png"), 0);
  EXPECT_LT(host.engine().FindSurface("B1024X768.JPG"), 0);
  EXPECT_TRUE(host.form().SplashList.empty());
}

TEST_F(SplashTest, AWindowTakesItsOwnSizeExceptTheLargeOne) {
  StartWith({"-w"}, "800, 600, 1280, 1024");
  Files({"a1024x768.png", "b1280x1024.png"});
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"a1024x768.png"}));
}

TEST_F(SplashTest, AWideScreenTakesTheWidePictures) {
  StartWith({}, "1920, 1080");
  Files({"a1024x768.png", "b1366x768.png"});
  EXPECT_EQ(Loaded(), (std::vector<std::string>{"b1366x768.png"}));
}

TEST_F(SplashTest, MorePicturesThanTheScriptStackHoldsAreAllReturned) {
  StartWith({}, "800, 600");
  std::vector<std::string> names;
  // The numbers p1000 to p1299 all have the same length, so sorting keeps their creation order and
  // Loaded() can be compared with the list directly.
  for (int i = 0; i < 300; ++i) names.push_back("p" + std::to_string(1000 + i) + "_1024x768.png");
  Files(names);
  EXPECT_EQ(Loaded(), names);
  EXPECT_EQ(host.form().SplashList.size(), names.size());
}

TEST_F(SplashTest, WithoutTheSplashFolderThereIsNothing) {
  StartWith({}, "800, 600");
  // select('#', ...) counts the returned values, so "0" shows that no value at all is returned,
  // not even nil.
  EXPECT_EQ(host.Eval("select('#', LoadSplash())"), "0");
}

}  // namespace
