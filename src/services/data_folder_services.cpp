#include <string>
#include <string_view>

#include "app/main_form.h"
#include "app/marker_file.h"
#include "app/splash_pattern.h"
#include "ports/file_system.h"
#include "ports/window_system.h"
#include "render/zun_surface_engine.h"
#include "script/script_args.h"
#include "services/script_tables.h"
#include "store/plain_storage_marker.h"
#include "support/ascii_text.h"
#include "support/errors.h"
#include "support/log.h"
#include "support/log_engine.h"
#include "support/number_text.h"
#include "support/plain_name.h"
#include "support/text_encoding.h"
#include "support/wildcard.h"

namespace {

std::string GetMyDoc() { return Paths().Documents; }

void OpenProjectLog() {
  AppPaths& paths = Paths();
  if (TZunLogEngine* engine = LogEngine())
    engine->CurrentLog = engine->AddLogFile(paths.DataFolder + paths.ProjectName + ".log");
}

// ProgramPath and DataFolder start at the program folder; with a per-user
// data folder the data moves there, into "Tessarine\\<project>".
void FixDataFolder(TMainForm& form) {
  AppPaths& paths = Paths();
  paths.ProgramPath = form.ProgramFolder + "\\";
  paths.DataFolder = paths.ProgramPath;
  if (paths.AppDataBase.empty()) return;
  const std::string folder = paths.AppDataBase + "\\Tessarine\\" + paths.ProjectName;
  Files().CreateDirectories(folder);
  paths.DataFolder = folder + "\\";
}

// The marker file beside the program may keep the player's files in the
// program folder and the profile in plain text.
void ReadMarker(TMainForm& form) {
  AppPaths& paths = Paths();
  std::optional<std::string> content = Files().ReadFile(paths.ProgramPath + MarkerFileName());
  if (!content) return;
  std::optional<MarkerCodes> codes = ReadMarkerCodes(*content);
  if (!codes) return;
  form.MarkerCode1 = codes->code1;
  form.MarkerCode2 = codes->code2;
  if (kPlainStorageMarker.Matches(codes->code1, codes->code2)) paths.DataFolder = paths.ProgramPath;
}

// A save cut short (a crash, a kill) leaves its temporary file behind; the
// folders the host saves into are swept once they are known.
void RemoveInterruptedSaves(const TMainForm& form) {
  const AppPaths& paths = Paths();
  for (const std::string& folder : {paths.DataFolder, paths.ProgramPath, form.DataPath})
    for (const std::string& name : Files().RemoveInterruptedWrites(folder))
      AddHint("Removed " + folder + name + ", left by an interrupted save");
}

// The project name becomes a folder and a file name in the player's data
// ("Tessarine\\<project>\\<project>.log"); a name that is no plain folder
// name would put them elsewhere, so the project gets the fixed one instead.
constexpr std::string_view kDefaultProjectName = "UnnamedGame";

// Fixes the data folder for Paths().ProjectName and opens the project's log
// there; readMarker lets the marker file move the data folder.
void OpenDataFolder(TMainForm& form, bool readMarker) {
  AppPaths& paths = Paths();
  const std::string requested = paths.ProjectName;
  const bool refused = !IsPlainName(requested);
  if (refused) paths.ProjectName = kDefaultProjectName;
  FixDataFolder(form);
  if (readMarker && !paths.AppDataBase.empty()) ReadMarker(form);
  OpenProjectLog();
  if (refused)
    AddWarning("The project name \"" + requested + "\" is not a plain folder name; the game uses " +
               paths.DataFolder);
  RemoveInterruptedSaves(form);
}

void LoadStores(TMainForm& form) {
  const AppPaths& paths = Paths();
  form.GameParams = std::make_unique<tAssArray>();
  form.GameParams->PlainStorage = true;
  form.GameParams->LoadFromFile(paths.DataFolder + "GameParams.txt");

  tAssArray& params = *form.GameParams;
  form.ShippedParams = std::make_unique<tAssArray>();
  form.ShippedParams->PlainStorage = true;
  if (Files().FileExists("GameParams.txt")) {
    form.ShippedParams->LoadFromFile("GameParams.txt");
    for (const tAssPair& shipped : form.ShippedParams->Items())
      for (int32_t i = 0; i < params.Count(); ++i)
        if (params.Item(i).Key == shipped.Key) params.SetValueAt(i, shipped.Value);
  } else {
    for (int32_t i = 0; i < params.Count(); ++i)
      if (params.Item(i).Key == "DebugMode" || params.Item(i).Key == "cheatmode")
        params.SetValueAt(i, "false");
  }
  if (Window().DesktopMode().height <= 600) {
    for (int32_t i = 0; i < params.Count(); ++i)
      if (params.Item(i).Key == "Fullscreen") params.SetValueAt(i, "true");
  }

  form.Profile = std::make_unique<tAssArray>();
  form.Profile->MarkerCode1 = form.MarkerCode1;
  form.Profile->MarkerCode2 = form.MarkerCode2;
  form.Profile->LoadFromFile(paths.DataFolder + "Profile.txt");
}

int CreateAppDataFolder(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  if (args.Count() < 1) return 0;
  AppPaths& paths = Paths();
  paths.ProjectName = args.String(1);
  paths.DesktopFolder = paths.UserProfile.substr(0, 255) + "\\Desktop";
  paths.DocumentsFolder = GetMyDoc();
  OpenDataFolder(form, true);
  LoadStores(form);
  if (args.Count() >= 2)
    // The title file is UTF-8; the caption is a game text in its own encoding.
    Window().SetTitle(form.Title.empty() ? DisplayTextToUtf8(args.String(2)) : form.Title);
  return 0;
}

int LoadLuas(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  if (args.Count() < 3) return 0;
  std::string settings = args.String(3);
  AppPaths& paths = Paths();
  for (size_t end = settings.find(';'); end != std::string::npos; end = settings.find(';')) {
    const std::string item = settings.substr(0, end);
    settings.erase(0, end + 1);
    const size_t equals = item.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = item.substr(0, equals);
    const std::string value = item.substr(equals + 1);
    if (key == "ProjectName") {
      paths.ProjectName = value;
    } else if (key == "CompanyName") {
      paths.CompanyName = value;
    } else if (key == "DetalizationMode") {
      const int32_t mode = StrToInt(value);
      if (TZunLogEngine* engine = LogEngine(); engine && engine->CurrentLog)
        engine->CurrentLog->DetalizationMode = static_cast<uint8_t>(mode);
    }
  }
  OpenDataFolder(form, false);
  return 0;
}

int LoadSplash(TMainForm& form, lua_State* L) {
  form.SplashList.clear();
  const std::string folder = Paths().ProgramPath + "\\Splash";
  if (!form.Engine || !Files().DirectoryExists(folder)) return 0;
  TZunSurfaceEngine3D& engine = *form.Engine;
  const std::string pattern =
      SplashPattern(engine.FullScreen, engine.FullScreenSize.width, engine.FullScreenSize.height,
                    engine.WindowedSize.width, engine.WindowedSize.height);
  int count = 0;
  for (const FileSystem::Entry& entry : Files().ListDirectory(folder)) {
    if (entry.isDirectory || !WildcardMatch(pattern, entry.name)) continue;
    const std::string lower = LowerAscii(entry.name);
    if (lower.find(".png") == std::string::npos && lower.find(".jpg") == std::string::npos)
      continue;
    // Each name is a result: the stack must grow with the folder.
    if (lua51.lua_checkstack(L, 1) == 0)
      throw HostError("LoadSplash: more splash pictures than a script call can return");
    PushString(L, entry.name);
    engine.CreateSufaceFromTexture(entry.name, entry.name, gfx::Rect{}, true, false,
                                   gfx::Format::Unknown, false);
    form.SplashList.push_back(entry.name);
    ++count;
  }
  return count;
}

int ReLoadSplash(TMainForm& form, lua_State*) {
  if (form.Engine)
    for (const std::string& name : form.SplashList) form.Engine->DeleteSurface(name);
  form.SplashList.clear();
  return 0;
}

const ScriptMethod kDataFolderMethods[] = {
    {"CreateAppDataFolder", ScriptCall<&CreateAppDataFolder>},
    {"LoadLuas", ScriptCall<&LoadLuas>},
    {"LoadSplash", ScriptCall<&LoadSplash>},
    {"ReLoadSplash", ScriptCall<&ReLoadSplash>},
};

}  // namespace

ScriptMethodTable DataFolderScriptMethods() { return kDataFolderMethods; }
