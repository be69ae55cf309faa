#include <string>

#include "app/d3d_application.h"
#include "app/main_form.h"
#include "ports/window_system.h"
#include "render/zun_surface_engine.h"
#include "script/script_args.h"
#include "script/script_callbacks.h"
#include "script/t_my_lua.h"
#include "services/script_tables.h"
#include "services/texture_files.h"
#include "support/log.h"

namespace {

ZunSize Desktop() {
  const gfx::DisplayMode mode = Window().DesktopMode();
  return {static_cast<int32_t>(mode.width), static_cast<int32_t>(mode.height)};
}

bool IsDesktopSize(int32_t width, int32_t height) {
  const ZunSize desktop = Desktop();
  return width == desktop.width && height == desktop.height;
}

void LogFormat(const std::string& prefix, const TZunSurfaceEngine3D& engine) {
  AddHint(prefix + "d3ddm.Format=" + TZunSurfaceEngine3D::FormatName(engine.d3ddm.format));
}

void ShowBackBuffer(TMainForm& form) {
  if (form.Engine)
    Window().SetBackBufferSize(form.Engine->BackBufferSize.width,
                               form.Engine->BackBufferSize.height);
}

int GetSystemResolution(TMainForm&, lua_State* L) {
  const ZunSize desktop = Desktop();
  PushInteger(L, desktop.width);
  PushInteger(L, desktop.height);
  return 2;
}

int GetWindowSize(TMainForm& form, lua_State* L) {
  const ZunSize size = form.Engine ? form.Engine->WindowedSize : ZunSize{};
  PushInteger(L, size.width);
  PushInteger(L, size.height);
  return 2;
}

int SetSystemResolution(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  const int32_t width = args.Integer(1);
  const int32_t height = args.Integer(2);
  const bool windowGiven = args.Count() >= 4;
  const int32_t windowWidth = windowGiven ? args.Integer(3) : 1024;
  const int32_t windowHeight = windowGiven ? args.Integer(4) : 768;
  AddHint("SetSystemResolution width=" + std::to_string(width) + " height=" +
          std::to_string(height) + " FullScreenMode=" + std::to_string(form.FullScreenMode) +
          " WSizeWidth=" + std::to_string(windowWidth) +
          " WSizeHeight=" + std::to_string(windowHeight));

  // The window position is no window size: the engine gets none to override
  // the one the scripts asked for.
  auto makeEngine = [&] {
    form.Engine.reset();
    form.Engine = std::make_unique<TZunSurfaceEngine3D>(
        width, height, form.FullScreenMode == 1, 0, 0, windowWidth, windowHeight, form.DataPath);
  };
  makeEngine();
  form.Engine->ForceLinearFilter = !IsDesktopSize(width, height);
  form.Engine->FullScreenDesignSize = {width, height};
  form.Engine->WindowedDesignSize = form.Engine->WindowedSize;
  form.Engine->BackBufferSize = {width, height};

  bool windowed = form.FullScreenMode == 0;
  bool success = form.Engine->InitD3D(form.WindowHandle, width, height, windowed) == gfx::kOk;
  if (success) {
    form.Engine->UseFullScreenDesignSize = false;
    LogFormat("", *form.Engine);
  } else {
    makeEngine();
    form.Engine->FullScreenDesignSize = {width, height};
    form.Engine->WindowedDesignSize = {width, height};
    const ZunSize desktop = Desktop();
    success = form.Engine->InitD3D(form.WindowHandle, desktop.width, desktop.height, windowed) ==
              gfx::kOk;
    LogFormat("", *form.Engine);
    form.Engine->ForceLinearFilter = !IsDesktopSize(width, height);
    form.Engine->UseFullScreenDesignSize = true;
    if (form.FullScreenMode == 1) form.Engine->SetDeviceParams();
  }
  ShowBackBuffer(form);
  PushBoolean(L, success);
  PushInteger(L, form.Engine->BackBufferSize.width);
  PushInteger(L, form.Engine->BackBufferSize.height);
  LoadAllTextureFiles(form);
  return 3;
}

int AppChangeWindowMode(TMainForm&, lua_State*) {
  if (CD3DApplication* application = Application()) application->ToggleWindowMode();
  return 0;
}

int AppChangeCustomCursor(TMainForm&, lua_State*) { return 0; }

SystemCursor CursorForName(const std::string& name) {
  if (name == "finger" || name == "gears" || name == "hand") return SystemCursor::Hand;
  if (name == "FR" || name == "FL" || name == "Forward" || name == "Back" || name == "Down" ||
      name == "L" || name == "R" || name == "Up")
    return SystemCursor::UpArrow;
  if (name == "lupa" || name == "cloud") return SystemCursor::Help;
  if (name == "memoryBack" || name == "memoryReturn") return SystemCursor::WaitArrow;
  return SystemCursor::Arrow;
}

int SetCursor(TMainForm&, lua_State* L) {
  Window().SetSystemCursor(CursorForName(ScriptArgs(L).String(1)));
  return 0;
}

const ScriptMethod kDisplayMethods[] = {
    {"GetSystemResolution", ScriptCall<&GetSystemResolution>},
    {"SetSystemResolution", ScriptCall<&SetSystemResolution>},
    {"GetWindowSize", ScriptCall<&GetWindowSize>},
    {"AppChangeWindowMode", ScriptCall<&AppChangeWindowMode>},
    {"AppChangeCustomCursor", ScriptCall<&AppChangeCustomCursor>},
    {"SetCursor", ScriptCall<&SetCursor>},
};

}  // namespace

ScriptMethodTable DisplayScriptMethods() { return kDisplayMethods; }

void TMainForm::ChangeWindowMode() {
  if (!Engine) return;
  FullScreenMode = FullScreenMode == 1 ? 0 : 1;
  Engine->FullScreen = !Engine->FullScreen;
  const char* state = Engine->FullScreen ? "true" : "false";
  AddMessage(std::string("ChangeWindowMode ZunSurfaceEngine3D.FullScreen=") + state);
  if (GameParams) {
    GameParams->SetValue("Fullscreen", state);
    GameParams->SaveToFile(Paths().DataFolder + "GameParams.txt");
  }

  bool windowed = FullScreenMode == 0;
  const ZunSize size = Engine->BackBufferSize;
  if (Engine->InitD3D(WindowHandle, size.width, size.height, windowed) == gfx::kOk) {
    Engine->UseFullScreenDesignSize = false;
    LogFormat("ChangeWindowMode ", *Engine);
  } else {
    const ZunSize desktop = Desktop();
    Engine->InitD3D(WindowHandle, desktop.width, desktop.height, windowed);
    LogFormat("", *Engine);
    Engine->ForceLinearFilter = !IsDesktopSize(size.width, size.height);
    Engine->UseFullScreenDesignSize = true;
    if (FullScreenMode == 1) Engine->SetDeviceParams();
  }
  ShowBackBuffer(*this);
  Call_A_ChangeResolution();
  if (FullScreenMode == 1 && Engine) Engine->SetDeviceParams();
}

void TMainForm::Call_A_ChangeResolution() {
  if (!Engine || !Lua) return;
  const ZunSize size = FullScreenMode != 0 ? Engine->FullScreenDesignSize : Engine->WindowedSize;
  AddHint("Call_A_ChangeResolution " + std::to_string(size.width) + " " +
          std::to_string(size.height));
  // A failure here is the end of the game, but an orderly one: code 0.
  std::string error;
  if (!Lua->TryCallGlobal(callbacks::kChangeResolution, {size.width, size.height, true}, error))
    Lua->WriteErrorLines(error, 0);
}
