/*
 * Script methods that report and change the screen and window size, toggle the window mode and
 * pick a system cursor. Each reads its arguments from the Lua stack, pushes its results and
 * returns how many it pushed, and kDisplayMethods binds them to the script names that
 * DisplayScriptMethods hands out.
 */
#include "services/display_services.h"

#include <string>

#include "app/d3d_application.h"
#include "app/main_form.h"
#include "app/window_mode.h"
#include "ports/window_system.h"
#include "render/zun_surface_engine.h"
#include "script/script_args.h"
#include "services/script_tables.h"

// With three arguments the third is ignored and the window size keeps its 1024 by 768 defaults.
ResolutionRequest ReadResolutionRequest(lua_State* L) {
  ScriptArgs args(L);
  ResolutionRequest request;
  request.width = args.Integer(1);
  request.height = args.Integer(2);
  if (args.Count() >= 4) {
    request.windowWidth = args.Integer(3);
    request.windowHeight = args.Integer(4);
  }
  return request;
}

namespace {

int GetSystemResolution(TMainForm&, lua_State* L) {
  const ZunSize desktop = DesktopSize();
  PushInteger(L, desktop.width);
  PushInteger(L, desktop.height);
  return 2;
}

int GetWindowSize(TMainForm& form, lua_State* L) {
  // Without an engine a default ZunSize is pushed, so the script always gets two values.
  const ZunSize size = form.Engine ? form.Engine->WindowedSize : ZunSize{};
  PushInteger(L, size.width);
  PushInteger(L, size.height);
  return 2;
}

int SetSystemResolution(TMainForm& form, lua_State* L) {
  const ResolutionRequest request = ReadResolutionRequest(L);
  const bool success = form.SetSystemResolution(request.width, request.height, request.windowWidth,
                                                request.windowHeight);
  // The back buffer size is pushed whatever the outcome, so the script sees the size in effect
  // after the attempt.
  PushBoolean(L, success);
  PushInteger(L, form.Engine->BackBufferSize.width);
  PushInteger(L, form.Engine->BackBufferSize.height);
  return 3;
}

int AppChangeWindowMode(TMainForm& form, lua_State*) {
  if (form.Game) form.Game->ToggleWindowMode();
  return 0;
}

int AppChangeCustomCursor(TMainForm&, lua_State*) { return 0; }

// Names match exactly and with case: "Up" gives UpArrow, while "up" or an empty name falls through
// to Arrow.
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
