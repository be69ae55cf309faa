/*
 * Checks the functions the main form's script class publishes to Lua against a fixed list of
 * names. Adding, renaming or dropping a published function fails this test until the list here
 * changes too. The class must also report no problems with its methods.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "script/script_object.h"
#include "services/main_form_script_class.h"

// Every function the game's scripts may call, and nothing else: the host's
// own entries (form handlers, framework steps) are not published.
TEST(ScriptApi, PublishesExactlyTheScriptFunctions) {
  // Names such as DrawPoligon, DublicateSurface and SetoffsetXY are the spellings scripts call, so
  // they stay as written. Order here is free because both lists are sorted before they are
  // compared.
  std::vector<std::string> expected = {
      "ParseParameters",
      "LoadAllPNGFromPicturePath",
      "LoadPictures",
      "ReLoadPictures",
      "SaveCurrentSurfaces",
      "LoadTextures",
      "ReLoadTextures",
      "DrawText",
      "DrawPicture",
      "DrawLine",
      "DrawPoligon",
      "DrawTriangle",
      "EvictManagedResources",
      "SetCurrentBack",
      "SetPreLoadInMemory",
      "LoadAllTextures",
      "CopyAlphaChannel",
      "ConvertSurfaceToNormalMap",
      "InitLogFile",
      "WriteToLogFile",
      "InsideRect",
      "InsidePicture",
      "GetSystemResolution",
      "SetSystemResolution",
      "GetWindowSize",
      "SetPictureWidth",
      "SaveFile",
      "GetCurrentLanguage",
      "QuitGame",
      "SaveGameBeforeGame",
      "PlaySound",
      "LoadSound",
      "SetVolumeSound",
      "InitSound",
      "FreeSounds",
      "StopSound",
      "GetPictureSize",
      "GetMassCenter",
      "LoadLuas",
      "CreateAppDataFolder",
      "GroupBegin",
      "GroupEnd",
      "SetFormCaption",
      "LoadSplash",
      "ReLoadSplash",
      "ReLoadLua",
      "SetoffsetXY",
      "OutTextXY",
      "GetDialogList",
      "LowBitsInHistoryForLua",
      "GetPictureWidth",
      "Call_RePause",
      "AppChangeWindowMode",
      "AppChangeCustomCursor",
      "SetCursor",
      "SetParamsToCode",
      "GetParamsFromCode",
      "SetProfileToCode",
      "GetProfileFromCode",
      "SetProfileParam",
      "DublicateSurface",
      "WSurvey_BOk",
      "OpenUrl",
  };
  const ScriptClass& scriptClass = MainFormScriptClass();
  // Any problem the class reports about its methods fails the test on its own, apart from the name
  // comparison below.
  EXPECT_TRUE(ScriptMethodProblems(scriptClass).empty());
  std::vector<std::string> registered = ScriptMethodNames(scriptClass);
  // Sorting both sides compares the names and how often each occurs, so registration order does
  // not matter but a duplicate still shows up as a mismatch.
  std::sort(expected.begin(), expected.end());
  std::sort(registered.begin(), registered.end());
  EXPECT_EQ(registered, expected);
}
