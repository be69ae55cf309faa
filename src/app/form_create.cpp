/*
 * Resets the main form's flags and timing, seeds randomness, picks the data folder and builds the
 * surface engine sized to the desktop, in that order.
 */
#include "app/game_time.h"
#include "app/main_form.h"
#include "ports/clock.h"
#include "ports/file_system.h"
#include "ports/window_system.h"
#include "render/zun_surface_engine.h"
#include "support/program_random.h"

void TMainForm::FormCreate() {
  WindowSystem& window = Window();
  TaskbarRect = window.TaskbarRect();

  SurveyShown = false;
  Paused = false;
  Loading = false;
  LastPauseLength = 0;
  LoadingProgress = 0;
  ShowTitleTime = 0;
  FPSMax = 0.0;
  FActive = true;
  ShowDebugInfo = false;

  Timing().StartTick = SystemClock().TickCount();
  Timing().LoadingSince = 0;
  Groups.Reset();
  // FullScreenMode already holds the request the framework published.
  Randomize();
  Launch.Effects.clear();

  // The data folder checks below are relative, so they resolve against the program folder only
  // once it is the current directory.
  Files().SetCurrentDirectory(ProgramFolder);
  DataPath = "data\\";
  // "..\\bin\\data\\" is used only when "data\\" is missing and it exists; otherwise DataPath
  // stays "data\\" even if that folder is absent.
  if (!Files().DirectoryExists("data\\") && Files().DirectoryExists("..\\bin\\data\\"))
    DataPath = "..\\bin\\data\\";

  const gfx::DisplayMode screen = window.DesktopMode();
  Engine = std::make_unique<TZunSurfaceEngine3D>(static_cast<int32_t>(screen.width),
                                                 static_cast<int32_t>(screen.height),
                                                 FullScreenMode == 1, 0, 0, 1280, 1024, DataPath);
}
