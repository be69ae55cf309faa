#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/transform_groups.h"
#include "ports/window_system.h"
#include "script/script_object.h"
#include "services/launch_settings.h"
#include "services/picture_table.h"
#include "store/ass_array.h"

class CD3DGame;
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
};
AppPaths& Paths();

// The one main-form object: it holds the engine, the script host, the
// stores, the picture table and the transform groups, and its script
// methods (spread over the services units, each with its table) are the
// functions the game's scripts call.
class TMainForm : public ScriptObject {
 public:
  explicit TMainForm(CD3DGame* game);
  ~TMainForm() override;

  const ScriptClass& GetScriptClass() const override;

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

  CD3DGame* Game;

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
