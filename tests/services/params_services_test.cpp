/*
 * Checks the stores behind SetParamsToCode, GetParamsFromCode and the profile functions, plus the
 * end-of-game call and SaveFile. Each test gets fresh GameParams and Profile stores with
 * PlainStorage set and reads what they saved from the fake file system under /user.
 * SetParamsToCode rebuilds the whole store from a ";"-separated text, applies host keys such as
 * fullscreen, DebugMode, CustomCursor and DetalizationMode, and saves. The getters hand the stored
 * pairs back to the script.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services_fixture.h"

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

class ParamsServicesTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    if (IsSkipped()) return;
    form().GameParams = std::make_unique<tAssArray>();
    form().GameParams->PlainStorage = true;
    form().Profile = std::make_unique<tAssArray>();
    form().Profile->PlainStorage = true;
  }
  const std::vector<tAssPair>& Params() { return form().GameParams->Items(); }
  std::string ParamsFile() { return files.Get("/user/GameParams.txt"); }
  std::string ProfileFile() { return files.Get("/user/Profile.txt"); }
};

TEST_F(ParamsServicesTest, SetParamsToCodeRebuildsTheStoreAndSavesIt) {
  struct Case {
    const char* text;
    const char* file;
  };
  // Each call replaces the store, so cases do not carry over, and an empty text still writes an
  // empty file. In C++ "\\t" becomes the Lua escape for a real TAB.
  const Case cases[] = {
      {"a=1;b=2", "a=1\r\n"},   // what follows the last ";" is dropped
      {"a=1;a=2;", "a=1\r\n"},  // the first value of a key stays
      {";;x;a=1;", "a=1\r\n"},  // empty items and items without "=" are skipped
      {"\\t\\r\\nm=0.5;\\ts=1;", "m=0.5\r\ns=1\r\n"},  // TAB, CR, LF before an item go
      {" k = v ;", " k = v \r\n"},                     // blanks stay
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Run("SetParamsToCode('" + std::string(c.text) + "')");
    EXPECT_EQ(ParamsFile(), c.file);
  }
  Run("SetParamsToCode('music=0.5;')");
  // The log line quotes the raw text that was handed in.
  EXPECT_THAT(Params(), ElementsAre(tAssPair{"music", "0.5"}));
  EXPECT_TRUE(Logged("TMainForm.A_SetParamsToCode music=0.5;"));
}

TEST_F(ParamsServicesTest, HostKeysAreFoundAnywhereInTheLoweredText) {
  // The key is searched for in the lowered text, so "xfullscreen" also matches; true sets
  // FullScreenMode to 1 and clears Windowed.
  Run("SetParamsToCode('xfullscreen=true;')");
  EXPECT_EQ(form().FullScreenMode, 1);
  EXPECT_FALSE(app->Windowed);

  form().DebugMode = true;
  Run("SetParamsToCode('fullscreen=false;')");
  EXPECT_EQ(form().FullScreenMode, 0);
  EXPECT_TRUE(app->Windowed);
  EXPECT_FALSE(form().DebugMode);  // absent counts as false

  // Host keys match in any case, while the store keeps the pairs as written.
  Run("SetParamsToCode('Fullscreen=True;DebugMode=TRUE;')");
  EXPECT_EQ(form().FullScreenMode, 1);
  EXPECT_TRUE(form().DebugMode);
  EXPECT_THAT(Params(), ElementsAre(tAssPair{"Fullscreen", "True"}, tAssPair{"DebugMode", "TRUE"}));

  Run("SetParamsToCode('sound=1;')");  // no fullscreen key: the mode stays
  EXPECT_EQ(form().FullScreenMode, 1);
}

TEST_F(ParamsServicesTest, CustomCursorSwitchesTheSystemCursor) {
  // Turning the custom cursor on hides the system cursor; the log shows the old value, the new
  // local one and a final line.
  Run("SetParamsToCode('CustomCursor=TRUE;')");
  EXPECT_TRUE(form().CustomCursor);
  EXPECT_THAT(window.calls, ElementsAre("ShowCursor(0)"));
  EXPECT_THAT(Params(), ElementsAre(tAssPair{"CustomCursor", "TRUE"}));
  EXPECT_TRUE(Logged("TMainForm.A_SetParamsToCode CustomCursor=False"));
  EXPECT_TRUE(Logged("TMainForm.A_SetParamsToCode CustomCursor_local=True"));
  EXPECT_TRUE(Logged("TMainForm.A_SetParamsToCode 3 CustomCursor=True"));

  // An unchanged value makes no ShowCursor call, and any value other than true turns the cursor
  // off, as "no" does below.
  Run("SetParamsToCode('customcursor=true;')");  // unchanged: no cursor call
  EXPECT_EQ(window.calls.size(), 1u);
  Run("SetParamsToCode('customcursor=no;')");
  EXPECT_FALSE(form().CustomCursor);
  EXPECT_THAT(window.calls, ElementsAre("ShowCursor(0)", "ShowCursor(1)"));
}

TEST_F(ParamsServicesTest, DetalizationModeSetsTheCurrentLogFilter) {
  Run("SetParamsToCode('DetalizationMode=1;')");
  EXPECT_EQ(LogEngine()->CurrentLog->DetalizationMode, 1);
}

TEST_F(ParamsServicesTest, ADetalizationModeThatIsNoIntegerEndsTheProcessUnsaved) {
  files.traceWrites = true;
  // With write tracing on, the missing file name in the output shows the process ended before the
  // store was saved, even though "a=1" followed.
  EXPECT_EXIT(
      Run("SetParamsToCode('detalizationmode=abc;a=1;')"), testing::ExitedWithCode(1),
      AllOf(HasSubstr("'abc' is not a valid integer value"), Not(HasSubstr("GameParams.txt"))));
}

TEST_F(ParamsServicesTest, GetParamsFromCodeReturnsTheCountThenThePairs) {
  EXPECT_EQ(Eval("GetParamsFromCode()"), "0");
  Run("SetParamsToCode('a=1;b=;')");
  // The count comes first as a number, then key and value strings; an empty value is kept.
  EXPECT_EQ(Eval("GetParamsFromCode()"), "2,a,1,b,");
  EXPECT_EQ(Eval("type(select(1, GetParamsFromCode())), type(select(3, GetParamsFromCode()))"),
            "number,string");
}

TEST_F(ParamsServicesTest, ManyParametersStillFitTheStack) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + ";";
  // 500 pairs need 1001 return values, so the stack must grow; the 1000th value is the last key,
  // k499.
  Run("SetParamsToCode('" + text + "')");
  EXPECT_EQ(Eval("select('#', GetParamsFromCode()), (select(1000, GetParamsFromCode()))"),
            "1001,k499");
}

TEST_F(ParamsServicesTest, BlankLinesOfTheFileAreNoParameters) {
  std::string file;
  for (int i = 0; i < 4000; ++i) file += "\r\n";
  // Empty lines and the line without "=" are skipped; "=v" gives an empty key and "k=" an empty
  // value, so three pairs remain.
  form().GameParams->LoadFromBytes("Music=40\r\n" + file + "no equals sign\r\n=v\r\nk=\r\n");
  EXPECT_EQ(Eval("GetParamsFromCode()"), "3,Music,40,,v,k,");
}

TEST_F(ParamsServicesTest, MoreParametersThanACallCanReturnGiveTheFirstOnesAndAnError) {
  std::string file;
  for (int i = 0; i < 5000; ++i) file += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  form().GameParams->LoadFromBytes(file);
  Run("results = {GetParamsFromCode()}");
  // Only as many pairs as one call can return come back, more than 3000 but fewer than 5000, in
  // order from the first. The log gives both the total and the number returned.
  const int returned = std::stoi(Eval("results[1]"));
  EXPECT_GT(returned, 3000);
  EXPECT_LT(returned, 5000);
  EXPECT_EQ(Eval("#results"), std::to_string(1 + 2 * returned));
  EXPECT_EQ(Eval("results[2] .. '=' .. results[3] .. ' ' .. results[#results - 1]"),
            "k0=0 k" + std::to_string(returned - 1));
  EXPECT_TRUE(
      Logged("GetParamsFromCode: GameParams.txt holds 5000 parameters, more than a "
             "script call can return; the scripts get the first " +
             std::to_string(returned)));
  EXPECT_EQ(form().GameParams->Count(), 5000);  // the store keeps them all
}

TEST_F(ParamsServicesTest, AnItemTheFileCouldNotGiveBackIsRefusedAndTheRestKept) {
  // A value holding a line break is dropped on its own and the rest are saved; "!" is allowed in
  // GameParams.txt.
  Run("SetParamsToCode('a=1;note=line1\\nline2;title=Hi!;b=2;')");
  EXPECT_EQ(ParamsFile(), "a=1\r\ntitle=Hi!\r\nb=2\r\n");
  EXPECT_TRUE(
      Logged("SetParamsToCode refuses the item \"note\": GameParams.txt cannot keep a line break"));

  // GetProfileFromCode joins keys and values with "!", as "a!1!b!2!" shows, and the profile
  // refuses that character too.
  Run("SetProfileToCode('a=1;note=line1\\rline2;msg=Hi!;b=2;')");
  EXPECT_EQ(ProfileFile(), "a=1\r\nb=2\r\n");
  EXPECT_TRUE(Logged("SetProfileToCode refuses the item \"msg\": Profile.txt cannot keep \"!\""));

  const std::string before = ProfileFile();
  // SetProfileParam takes one item, and a refused one leaves the file as it was. The items cover a
  // line break in a value or a key, "!", ";" and a control character.
  for (const char* text : {"note=line1\\nline2", "msg=Hi!", "list=a;b", "k\\n=v", "k=\\1"}) {
    Run(std::string("SetProfileParam('") + text + "')");
    EXPECT_EQ(ProfileFile(), before) << text;
  }
  EXPECT_EQ(Eval("GetProfileFromCode()"), "a!1!b!2!");
  EXPECT_TRUE(
      Logged("SetProfileParam refuses the item \"note\": Profile.txt cannot keep a line break"));
  EXPECT_TRUE(Logged("SetProfileParam refuses the item \"list\": Profile.txt cannot keep \";\""));
  EXPECT_TRUE(Logged(
      "SetProfileParam refuses the item \"k\": Profile.txt cannot keep a control character"));
}

TEST_F(ParamsServicesTest, TheProfileRoundTrips) {
  Run("SetProfileToCode('a=1;b=;')");
  // Pairs come back as key!value!, so an empty value gives "!!"; clearing the store empties the
  // result.
  EXPECT_EQ(Eval("GetProfileFromCode()"), "a!1!b!!");
  EXPECT_EQ(ProfileFile(), "a=1\r\nb=\r\n");
  EXPECT_TRUE(Logged("TMainForm.A_SetProfileToCode a=1;b=;"));
  form().Profile->Clear();
  EXPECT_EQ(Eval("GetProfileFromCode()"), "");
}

TEST_F(ParamsServicesTest, SetProfileParamSetsOrAddsOneItem) {
  // An item without "=" is ignored, so no file is made.
  Run("SetProfileParam('novalue')");
  EXPECT_FALSE(files.Has("/user/Profile.txt"));

  Run("SetProfileParam('k=')");
  EXPECT_EQ(ProfileFile(), "k=\r\n");
  Run("SetProfileParam('level=3') SetProfileParam('k=a=b') SetProfileParam('=x')");
  // Only the first "=" splits. An existing key is replaced where it stands, new keys go to the
  // end, and an empty key is allowed.
  EXPECT_EQ(ProfileFile(), "k=a=b\r\nlevel=3\r\n=x\r\n");
}

TEST_F(ParamsServicesTest, WithoutStoresNothingIsKeptOrSaved) {
  form().GameParams.reset();
  form().Profile.reset();
  // With no stores the host keys still apply, but nothing is saved and the getters return a count
  // of 0 and an empty profile.
  Run("SetParamsToCode('fullscreen=false;a=1;') SetProfileToCode('a=1;') SetProfileParam('b=2')");
  EXPECT_EQ(form().FullScreenMode, 0);
  EXPECT_TRUE(files.files.count("/user/GameParams.txt") == 0 && !files.Has("/user/Profile.txt"));
  EXPECT_EQ(Eval("GetParamsFromCode()"), "0");
  EXPECT_EQ(Eval("GetProfileFromCode()"), "");
}

TEST_F(ParamsServicesTest, SaveGameBeforeGameCallsTheScriptsEndGame) {
  Run("ended = 0 function G_EndGame() ended = ended + 1 end");
  Run("SaveGameBeforeGame()");
  // The script function and the form method each call G_EndGame once.
  form().SaveGameBeforeGame();
  EXPECT_EQ(Eval("ended"), "2");
}

TEST_F(ParamsServicesTest, AFailingEndGameEndsTheProgramWithCodeZero) {
  // A missing G_EndGame and an error inside it both end the process with code 0 and the Lua error
  // text.
  EXPECT_EXIT(form().SaveGameBeforeGame(), testing::ExitedWithCode(0),
              HasSubstr("attempt to call a nil value"));
  Run("function G_EndGame() error('cannot save') end");
  EXPECT_EXIT(Run("SaveGameBeforeGame()"), testing::ExitedWithCode(0), HasSubstr("cannot save"));
}

TEST_F(ParamsServicesTest, SaveFileCopiesABonusFileToTheDocuments) {
  files.Put("/game/data/BonusContent/wallpaper.jpg", "jpeg bytes");
  // The file comes from BonusContent in the data folder, and the target folder under the documents
  // is created for it; a missing source creates nothing.
  Run("SaveFile('wallpaper.jpg', false)");
  EXPECT_EQ(files.Get("/docs/Tessarine/QuorvantixHalvorineCE/wallpaper.jpg"), "jpeg bytes");
  EXPECT_EQ(files.directories.count("/docs/Tessarine/QuorvantixHalvorineCE"), 1u);

  files.directories.clear();
  Run("SaveFile('missing.jpg')");
  EXPECT_TRUE(files.directories.empty());
}

TEST_F(ParamsServicesTest, SaveFileRefusesAnythingButAPlainName) {
  files.Put("/game/data/secret.txt", "secret");
  files.Put("/game/data/BonusContent/sub/a.txt", "a");
  // Any path separator, any "..", and the empty name are refused before a folder is made; the log
  // shows the name as the script gave it.
  for (const char* name :
       {"../secret.txt", "..\\\\secret.txt", "sub/a.txt", "sub\\\\a.txt", "..", ""}) {
    Run(std::string("SaveFile('") + name + "')");
  }
  EXPECT_TRUE(files.directories.empty());
  EXPECT_EQ(files.files.size(), 3u);  // the two sources and the log
  EXPECT_TRUE(Logged("SaveFile refuses \"../secret.txt\": not a plain file name"));
  EXPECT_TRUE(Logged("SaveFile refuses \"sub\\a.txt\": not a plain file name"));
}

}  // namespace
