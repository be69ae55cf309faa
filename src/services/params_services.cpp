#include <cstdint>
#include <string>
#include <vector>

#include "app/d3d_application.h"
#include "app/main_form.h"
#include "ports/file_system.h"
#include "ports/window_system.h"
#include "script/script_args.h"
#include "services/script_tables.h"
#include "store/store_text.h"
#include "support/ascii_text.h"
#include "support/log.h"
#include "support/log_engine.h"
#include "support/number_text.h"
#include "support/plain_name.h"
#include "support/string_helpers.h"

namespace {

void SaveParams(const TMainForm& form) {
  form.GameParams->SaveToFile(Paths().DataFolder + "GameParams.txt");
}

void SaveProfile(const TMainForm& form) {
  form.Profile->SaveToFile(Paths().DataFolder + "Profile.txt");
}

// The stores exist once the scripts have called CreateAppDataFolder; before
// that they read as empty and nothing is kept or saved.
const tAssArray& Items(const std::unique_ptr<tAssArray>& store) {
  static const tAssArray kEmpty;
  return store ? *store : kEmpty;
}

// An item the file could not give back would cost more than itself: a line
// break splits the line (and makes a protected profile read as damaged), a
// "!" shifts every later item of GetProfileFromCode's text. It is left out,
// with a warning; the rest is kept.
void WarnRefused(const std::string& function, const std::string& file,
                 const std::vector<RefusedItem>& refused) {
  for (const RefusedItem& item : refused)
    AddWarning(function + " refuses the item \"" + item.key + "\": " + file + " cannot keep " +
               std::string(item.reason));
}

// The most pairs, up to wanted, that one call can return after the count:
// the script stack of a call holds a few thousand values at most.
int32_t PairsThatFit(lua_State* L, int32_t wanted) {
  const auto fits = [L](int32_t pairs) {
    return pairs <= (INT32_MAX - 1) / 2 && lua51.lua_checkstack(L, 1 + 2 * pairs) != 0;
  };
  if (fits(wanted)) return wanted;
  int32_t low = 0;        // fits: the count alone
  int32_t high = wanted;  // does not
  while (high - low > 1) {
    const int32_t middle = low + (high - low) / 2;
    (fits(middle) ? low : high) = middle;
  }
  return low;
}

int GetParamsFromCode(TMainForm& form, lua_State* L) {
  const std::vector<const tAssPair*> items = ItemsWorthReturning(Items(form.GameParams));
  const auto count = static_cast<int32_t>(items.size());
  const int32_t returned = PairsThatFit(L, count);
  if (returned < count)
    AddError("GetParamsFromCode: GameParams.txt holds " + std::to_string(count) +
             " parameters, more than a script call can return; the scripts get the first " +
             std::to_string(returned));
  PushInteger(L, returned);
  for (int32_t i = 0; i < returned; ++i) {
    PushString(L, items[static_cast<size_t>(i)]->Key);
    PushString(L, items[static_cast<size_t>(i)]->Value);
  }
  return 1 + 2 * returned;
}

void ApplyCustomCursor(TMainForm& form, bool wanted) {
  AddHint("TMainForm.A_SetParamsToCode CustomCursor=" + BoolToText(form.CustomCursor));
  AddHint("TMainForm.A_SetParamsToCode CustomCursor_local=" + BoolToText(wanted));
  if (form.CustomCursor == wanted) return;
  form.CustomCursor = wanted;
  AddHint("TMainForm.A_SetParamsToCode 3 CustomCursor=" + BoolToText(form.CustomCursor));
  Window().ShowCursor(!form.CustomCursor);
}

int SetParamsToCode(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  const std::string text = args.String(1);
  AddHint("TMainForm.A_SetParamsToCode " + text);
  const std::string lowered = LowerAscii(text);

  if (const std::string mode = LookupParamValue(lowered, "detalizationmode"); !mode.empty()) {
    // A text that is no integer ends the call here: nothing below runs and
    // nothing is saved.
    const int32_t level = StrToInt(mode);
    if (TZunLogEngine* engine = LogEngine(); engine && engine->CurrentLog)
      engine->CurrentLog->DetalizationMode = static_cast<uint8_t>(level);
  }
  if (const std::string full = LookupParamValue(lowered, "fullscreen"); !full.empty()) {
    form.FullScreenMode = full == "true" ? 1 : 0;
    if (form.Game) form.Game->Windowed = form.FullScreenMode == 0;
  }
  if (const std::string cursor = LookupParamValue(lowered, "customcursor"); !cursor.empty())
    ApplyCustomCursor(form, cursor == "true");
  form.DebugMode = LookupParamValue(lowered, "debugmode") == "true";

  if (!form.GameParams) return 0;
  WarnRefused("SetParamsToCode", "GameParams.txt",
              RebuildStoreFromText(*form.GameParams, text, StoreRule::kParams));
  SaveParams(form);
  return 0;
}

int GetProfileFromCode(TMainForm& form, lua_State* L) {
  PushString(L, ProfileToText(Items(form.Profile)));
  return 1;
}

int SetProfileToCode(TMainForm& form, lua_State* L) {
  const std::string text = ScriptArgs(L).String(1);
  AddHint("TMainForm.A_SetProfileToCode " + text);
  if (!form.Profile) return 0;
  WarnRefused("SetProfileToCode", "Profile.txt",
              RebuildStoreFromText(*form.Profile, text, StoreRule::kProfile));
  SaveProfile(form);
  return 0;
}

int SetProfileParam(TMainForm& form, lua_State* L) {
  const std::string text = ScriptArgs(L).String(1);
  const size_t equals = text.find('=');
  if (equals == std::string::npos || !form.Profile) return 0;
  const std::string key = text.substr(0, equals);
  const std::string value = text.substr(equals + 1);
  if (const std::string_view why = WhyUnstorable(StoreRule::kProfile, key, value); !why.empty()) {
    WarnRefused("SetProfileParam", "Profile.txt", {{key, why}});
    return 0;
  }
  tAssArray& profile = *form.Profile;
  if (const int32_t index = profile.IndexOf(key); index >= 0)
    profile.SetValueAt(index, value);
  else
    profile.Add(key, value);
  SaveProfile(form);
  return 0;
}

int SaveGameBeforeGame(TMainForm& form, lua_State*) {
  form.SaveGameBeforeGame();
  return 0;
}

int SaveFile(TMainForm&, lua_State* L) {
  const std::string name = ScriptArgs(L).String(1);
  // Only a plain file name of the bonus folder: a path could reach any file
  // of the machine and copy it anywhere below the documents folder.
  if (!IsPlainName(name)) {
    AddWarning("SaveFile refuses \"" + name + "\": not a plain file name");
    return 0;
  }
  const AppPaths& paths = Paths();
  const std::string source = paths.ProgramPath + "data\\BonusContent\\" + name;
  if (!Files().FileExists(source)) return 0;
  const std::string folder = paths.DocumentsFolder + "\\" + "Tessarine\\QuorvantixHalvorineCE\\";
  // The copy is a gift to the player; failing it must not stop the game.
  try {
    if (!Files().DirectoryExists(folder)) Files().CreateDirectories(folder);
    Files().CopyFile(source, folder + name);
  } catch (...) {
  }
  return 0;
}

const ScriptMethod kParamsMethods[] = {
    {"GetParamsFromCode", ScriptCall<&GetParamsFromCode>},
    {"SetParamsToCode", ScriptCall<&SetParamsToCode>},
    {"GetProfileFromCode", ScriptCall<&GetProfileFromCode>},
    {"SetProfileToCode", ScriptCall<&SetProfileToCode>},
    {"SetProfileParam", ScriptCall<&SetProfileParam>},
    {"SaveGameBeforeGame", ScriptCall<&SaveGameBeforeGame>},
    {"SaveFile", ScriptCall<&SaveFile>},
};

}  // namespace

ScriptMethodTable ParamsScriptMethods() { return kParamsMethods; }
