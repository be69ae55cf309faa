/*
 * Routes window mouse, key and clipboard events to the Lua host, mapping mouse positions to game
 * coordinates through the engine's screen settings.
 */
#include <string>

#include "app/coordinate_mapping.h"
#include "app/main_form.h"
#include "ports/window_system.h"
#include "render/zun_surface_engine.h"
#include "script/script_callbacks.h"
#include "script/t_my_lua.h"
#include "support/text_encoding.h"

namespace {

// Fills a CoordinateMapping from the engine, the desktop height and the taskbar; with no engine,
// the window position passes through unchanged.
GamePoint ToGame(const TMainForm& form, int32_t x, int32_t y) {
  const TZunSurfaceEngine3D* engine = form.Engine.get();
  if (engine == nullptr) return {x, y};
  CoordinateMapping m;
  m.fullScreen = engine->FullScreen;
  m.screenRatioX = engine->ScreenRatioX;
  m.screenRatioY = engine->ScreenRatioY;
  m.screenHeight = static_cast<int32_t>(Window().DesktopMode().height);
  m.taskbarTop = form.TaskbarRect.top;
  m.taskbarBottom = form.TaskbarRect.bottom;
  m.windowedWidth = engine->WindowedSize.width;
  m.windowedHeight = engine->WindowedSize.height;
  m.backBufferWidth = engine->BackBufferSize.width;
  m.backBufferHeight = engine->BackBufferSize.height;
  return MapToGame(m, x, y);
}

}  // namespace

void TMainForm::FormMouseMove(int32_t x, int32_t y) {
  if (!Lua) return;
  const GamePoint p = ToGame(*this, x, y);
  // The script gets the previous position and the new one, so MouseX and MouseY are updated only
  // after the call.
  Lua->MouseMove(MouseX, MouseY, p.x, p.y);
  MouseX = p.x;
  MouseY = p.y;
}

void TMainForm::FormMouseDown(int button, int32_t x, int32_t y) {
  if (Loading) return;
  const GamePoint p = ToGame(*this, x, y);
  if (!Lua) return;
  // Only button 0, the left one, reaches the scripts; other buttons are dropped.
  if (button == 0) Lua->SendMouseDown(p.x, p.y);
}

void TMainForm::FormMouseUp(int button, int32_t x, int32_t y) {
  if (!Lua || Loading) return;
  const GamePoint p = ToGame(*this, x, y);
  if (button == 0) Lua->SendMouseUp(p.x, p.y);
}

void TMainForm::FormKeyDown(uint16_t key, uint16_t character) {
  if (Lua) Lua->SendKeyDown(key, character);
  if (!DebugMode) return;
  if (character == 'F' || character == 'f') ShowDebugInfo = !ShowDebugInfo;
  if (character == 'G' || character == 'g') SaveCurrentSurfaces();
}

void TMainForm::Paste() {
  // Each UTF-16 code unit is fed as a character with key 0, so a character outside the basic plane
  // arrives as two surrogate calls.
  for (char16_t unit : Utf8ToUtf16(Window().ClipboardText())) FormKeyDown(0, unit);
}

void TMainForm::WOptions_OK_MouseUp_fromCode() {
  if (Window().DesktopMode().height <= 600 || !Lua) return;
  // A failure here is the end of the game, but an orderly one: code 0.
  std::string error;
  if (!Lua->TryCallGlobal(callbacks::kOptionsOk, {}, error)) Lua->WriteErrorLines(error, 0);
}
