#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/launch_settings.h"
#include "app/picture_table.h"
#include "app/transform_groups.h"
#include "ports/window_system.h"
#include "script/script_object.h"
#include "store/ass_array.h"

class CD3DApplication;
struct PictureLoad;
struct TextureLoad;
class TMyLua;
class TZunSurfaceEngine3D;

// Process-wide paths. ProgramPath and DataFolder end with "\\" once set;
// DocumentsFolder does not.
struct AppPaths {
  std::string ProjectName;
  std::string CompanyName;
  std::string ProgramPath;
  std::string DataFolder;
  std::string DesktopFolder;
  std::string DocumentsFolder;
  // Platform answers the paths are built from (set by the entry).
  std::string ExecutableFolder;  // native, no trailing separator
  std::string AppDataBase;       // per-user data base ("APPDATA"); empty when none
  std::string UserProfile;       // "USERPROFILE"
  std::string Documents;         // the documents folder
  // Where the host writes the start-up log and the bundle copy (host_files.h):
  // the program folder, or the player's stand-in for a read-only one.
  std::string HostFilesFolder;  // native, no trailing separator
  bool HostFilesStandIn = false;
};
AppPaths& Paths();

// The one main-form object: it holds the engine, the script host, the
// stores, the picture table and the transform groups. The functions the
// game's scripts call are not its own: the services layer writes them
// against the form, and the entry hands the form their script class
// (ScriptFunctions), so the form never names them.
class TMainForm : public ScriptObject {
 public:
  explicit TMainForm(CD3DApplication* game);
  ~TMainForm() override;

  const ScriptClass& GetScriptClass() const override { return *ScriptFunctions; }

  // --- host entries (called by the framework, not by scripts) ---
  void FormCreate();
  void CreateResources_Testing();
  void AppIdle();
  void Draw();
  void Pause();
  void RePause();
  void FormMouseMove(int32_t x, int32_t y);
  void FormMouseDown(int button, int32_t x, int32_t y);
  void FormMouseUp(int button, int32_t x, int32_t y);
  void FormKeyDown(uint16_t key, uint16_t character);
  void Paste();
  void SaveGameBeforeGame();
  void OpenUrlByString(const std::string& target);
  void WOptions_OK_MouseUp_fromCode();
  void ChangeWindowMode();
  void Call_A_ChangeResolution();
  bool LowBitsInHistory() const;
  void SaveCurrentSurfaces();

  // --- the work behind script functions ---
  // A new engine at the resolution, its device at that size or else at the
  // desktop size scaled; the texture files registered again. True when a
  // device was made.
  bool SetSystemResolution(int32_t width, int32_t height, int32_t windowWidth,
                           int32_t windowHeight);
  void LoadTextures(const TextureLoad& load);
  void LoadPictures(const PictureLoad& load);
  // Deletes the surfaces of the pictures cut from the textures, except where
  // a later record of the same name is still loaded.
  void UnloadTextures(const std::vector<std::string>& textures);

  CD3DApplication* Game;
  // Until the entry hands over the script functions, the form publishes none.
  const ScriptClass* ScriptFunctions = &ScriptObject::RootScriptClass();

  std::string ProgramFolder;
  std::string DataPath = "data\\";
  gfx::GameWindow* WindowHandle = nullptr;
  int32_t WindowX = 0, WindowY = 0;
  ScreenRect TaskbarRect;
  int32_t FullScreenMode = 1;
  bool FActive = false;
  bool Paused = false;
  uint32_t PauseStart = 0, LastPauseLength = 0;
  bool Loading = false;
  int32_t LoadingProgress = 0;
  bool ShowDebugInfo = false;
  bool DebugMode = false;
  bool CustomCursor = false;
  double FPSMax = 0;
  uint32_t ShowTitleTime = 0;
  int32_t MouseX = 0, MouseY = 0;
  std::string EditList;
  std::string SceneName;
  bool SurveyShown = false;
  std::unique_ptr<TMyLua> Lua;
  // The authoring loop (--watch): script errors wait on the screen for the
  // next save instead of ending the process (TMyLua::HoldErrors).
  bool HoldScriptErrors = false;
  bool HeldErrorShown = false;  // the held report is on the screen already
  std::unique_ptr<TZunSurfaceEngine3D> Engine;
  std::string Title;  // UTF-8
  std::string Caption;
  std::unique_ptr<tAssArray> GameParams, ShippedParams, Profile;
  int32_t MarkerCode1 = 0, MarkerCode2 = 0;
  std::vector<std::string> SplashList;
  TransformGroups Groups;
  std::vector<tTexSurface> Pictures;
  std::string CurrentBack;
  std::vector<int32_t> UsedTextures;
  LaunchSettings Launch;
  std::vector<std::string> CommandLine;  // the game's own arguments, in order
  std::string ScriptLogFile;             // empty until InitLogFile
  int32_t OffsetX = 0, OffsetY = 0;      // SetoffsetXY; no effect
};

// The one main form of the process (set while it exists).
TMainForm* MainForm();
