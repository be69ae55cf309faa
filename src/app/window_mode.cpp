#include "app/window_mode.h"

#include <string>

#include "app/main_form.h"
#include "app/texture_files.h"
#include "ports/window_system.h"
#include "script/script_callbacks.h"
#include "script/t_my_lua.h"
#include "support/log.h"

namespace {

bool IsDesktopSize(ZunSize size) {
  const ZunSize desktop = DesktopSize();
  return size.width == desktop.width && size.height == desktop.height;
}

void LogFormat(const std::string& prefix, const TZunSurfaceEngine3D& engine) {
  AddHint(prefix + "d3ddm.Format=" + TZunSurfaceEngine3D::FormatName(engine.d3ddm.format));
}

// The device at the asked size; false when the display refuses it.
bool InitAtSize(TMainForm& form, ZunSize size, const std::string& logPrefix) {
  TZunSurfaceEngine3D& engine = *form.Engine;
  bool windowed = form.FullScreenMode == 0;
  if (engine.InitD3D(form.WindowHandle, size.width, size.height, windowed) != gfx::kOk)
    return false;
  engine.UseFullScreenDesignSize = false;
  LogFormat(logPrefix, engine);
  return true;
}

// What a refused size falls back to, for a new resolution and a new window
// mode alike: the device at the desktop size, the projection keeping the
// asked size (scaled, so filtered unless it is the desktop size). False when
// not even that device can be made.
bool InitAtDesktop(TMainForm& form, ZunSize asked) {
  TZunSurfaceEngine3D& engine = *form.Engine;
  const ZunSize desktop = DesktopSize();
  bool windowed = form.FullScreenMode == 0;
  const bool made =
      engine.InitD3D(form.WindowHandle, desktop.width, desktop.height, windowed) == gfx::kOk;
  LogFormat("", engine);
  engine.ForceLinearFilter = !IsDesktopSize(asked);
  engine.UseFullScreenDesignSize = true;
  if (form.FullScreenMode == 1) engine.SetDeviceParams();
  return made;
}

void ShowBackBuffer(const TMainForm& form) {
  if (form.Engine)
    Window().SetBackBufferSize(form.Engine->BackBufferSize.width,
                               form.Engine->BackBufferSize.height);
}

}  // namespace

ZunSize DesktopSize() {
  const gfx::DisplayMode mode = Window().DesktopMode();
  return {static_cast<int32_t>(mode.width), static_cast<int32_t>(mode.height)};
}

bool TMainForm::SetSystemResolution(int32_t width, int32_t height, int32_t windowWidth,
                                    int32_t windowHeight) {
  AddHint("SetSystemResolution width=" + std::to_string(width) + " height=" +
          std::to_string(height) + " FullScreenMode=" + std::to_string(FullScreenMode) +
          " WSizeWidth=" + std::to_string(windowWidth) +
          " WSizeHeight=" + std::to_string(windowHeight));

  // The window position is no window size: the engine gets none to override
  // the one the scripts asked for.
  auto makeEngine = [&] {
    Engine.reset();
    Engine = std::make_unique<TZunSurfaceEngine3D>(width, height, FullScreenMode == 1, 0, 0,
                                                   windowWidth, windowHeight, DataPath);
  };
  const ZunSize asked{width, height};
  makeEngine();
  Engine->ForceLinearFilter = !IsDesktopSize(asked);
  Engine->FullScreenDesignSize = asked;
  Engine->WindowedDesignSize = Engine->WindowedSize;
  Engine->BackBufferSize = asked;

  bool success = InitAtSize(*this, asked, "");
  if (!success) {
    makeEngine();
    Engine->FullScreenDesignSize = asked;
    Engine->WindowedDesignSize = asked;
    success = InitAtDesktop(*this, asked);
  }
  ShowBackBuffer(*this);
  LoadAllTextureFiles(*this);
  return success;
}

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

  const ZunSize size = Engine->BackBufferSize;
  if (!InitAtSize(*this, size, "ChangeWindowMode ")) InitAtDesktop(*this, size);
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
