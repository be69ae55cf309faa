/*
 * Runs one frame per idle pass of the main form. AppIdle updates the process-wide frame rate and
 * calls Draw unless paused; Draw clears, outlines the back buffer, lets the scripts load or
 * update, then presents. Pause/RePause and the end of a loading phase push GameTime's StartTick
 * forward by the time they took, so neither counts as game time. A script error held by the
 * authoring loop replaces the normal frame through ShowHeldError, which is checked both before and
 * after the scripts run.
 */
#include "app/frame_loop.h"

#include <string>

#include "app/game_time.h"
#include "app/main_form.h"
#include "app/script_error_screen.h"
#include "ports/clock.h"
#include "ports/sound_system.h"
#include "ports/window_system.h"
#include "render/zun_surface_engine.h"
#include "script/t_my_lua.h"
#include "support/log.h"
#include "support/number_text.h"

namespace {

constexpr uint32_t kOpaqueWhite = 0xFFFFFFFF;
constexpr uint32_t kOpaqueBlack = 0xFF000000;

void DrawOverlayText(TZunSurfaceEngine3D& engine, const std::string& text, int32_t x, int32_t y,
                     uint32_t color) {
  engine.RenderText(text, engine.Font.get(), x, y, color);
}

// Lists the indexes in UsedTextures five to a row, starting at y=90 and 20 pixels apart, then a
// summary row. Seven valid textures give rows at 90 and 110 and the summary at 130. Out-of-range
// indexes are skipped, both in the listing and in the byte sum.
void DrawDebugOverlay(TMainForm& form, TZunSurfaceEngine3D& engine) {
  std::string line;
  int64_t bytes = 0;
  int row = 0;
  int onLine = 0;
  for (int32_t index : form.UsedTextures) {
    if (index < 0 || index >= static_cast<int32_t>(engine.Textures.size())) continue;
    const TTexture& texture = engine.Textures[static_cast<size_t>(index)];
    line += texture.Name + "[" + std::to_string(texture.Width) + "," +
            std::to_string(texture.Height) + "] ";
    // Estimated at 4 bytes per pixel, so a 256x128 texture adds 131072.
    bytes += static_cast<int64_t>(texture.Width) * texture.Height * 4;
    if (++onLine == 5) {
      DrawOverlayText(engine, line, 10, 90 + 20 * row++, kOpaqueWhite);
      line.clear();
      onLine = 0;
    }
  }
  if (onLine > 0) DrawOverlayText(engine, line, 10, 90 + 20 * row++, kOpaqueWhite);
  DrawOverlayText(engine,
                  std::to_string(form.UsedTextures.size()) + " " + std::to_string(bytes) + " " +
                      FormatFloat2(static_cast<double>(bytes) / 16000000.0),
                  10, 90 + 20 * row, kOpaqueWhite);

  const gfx::DisplayMode screen = Window().DesktopMode();
  const std::string sizes = "Screen=(" + std::to_string(screen.width) + ", " +
                            std::to_string(screen.height) + ") (" +
                            std::to_string(engine.BackBufferSize.width) + ", " +
                            std::to_string(engine.BackBufferSize.height) + ") (" +
                            std::to_string(engine.FullScreenDesignSize.width) + ", " +
                            std::to_string(engine.FullScreenDesignSize.height) + ")";
  // The black copy one pixel right and down, drawn first, is a shadow under the white text.
  DrawOverlayText(engine, sizes, 11, 11, kOpaqueBlack);
  DrawOverlayText(engine, sizes, 10, 10, kOpaqueWhite);

  const FrameRate& rate = FrameRates();
  const std::string fps = "FPS=" + FormatFloat2(rate.FPS) + " FPSMax=" + FormatFloat2(form.FPSMax);
  DrawOverlayText(engine, fps, 11, 31, kOpaqueBlack);
  DrawOverlayText(engine, fps, 10, 30, kOpaqueWhite);

  DrawOverlayText(engine,
                  "(" + std::to_string(form.MouseX) + "," + std::to_string(form.MouseY) + ") (" +
                      std::to_string(RoundHalfEven(form.Groups.GroupMouseX)) + "," +
                      std::to_string(RoundHalfEven(form.Groups.GroupMouseY)) + ") ",
                  10, 50, kOpaqueWhite);
}

// While the authoring loop holds a script error the scripts stand still: the
// report goes over the picture the back buffer has (the frame that failed,
// drawn as far as it got, or the last one) and is presented once; later
// frames leave the screen as it is. True while an error is held.
bool ShowHeldError(TMainForm& form) {
  // Without Lua or without a held error, the caller draws a normal frame.
  if (!form.Lua || !form.Lua->HeldError()) return false;
  gfx::Device& device = *form.Engine->Device;
  if (form.HeldErrorShown) {
    // The frame that failed may have left its scene open.
    device.EndScene();
    return true;
  }
  // The first frame of a held error draws over the unchanged back buffer, so the failed picture
  // stays visible under the report.
  device.BeginScene();
  DrawErrorScreen(*form.Engine, *form.Lua->HeldError());
  device.EndScene();
  device.Present();
  form.HeldErrorShown = true;
  return true;
}

}  // namespace

// One function-local instance per process, shared by AppIdle and the overlay.
FrameRate& FrameRates() {
  static FrameRate rate;
  return rate;
}

void TMainForm::AppIdle() {
  FrameRate& rate = FrameRates();
  ++rate.FrameCount;
  rate.FrameTime = ElapsedTime() - LastPauseLength;
  // The rate is recomputed only after more than 1000 ms. For example, 62 frames over 1040 ms give
  // about 59.6 FPS, and then the count restarts.
  if (rate.FrameTime - rate.LastRateTime > 1000) {
    rate.FPS = static_cast<double>(rate.FrameCount) / (rate.FrameTime - rate.LastRateTime) * 1000;
    rate.LastRateTime = rate.FrameTime;
    rate.FrameCount = 0;
  }
  // FPSMax is only tracked in the first 5000 ms after ShowTitleTime, and never while ShowTitleTime
  // is 0.
  if (ShowTitleTime != 0 && rate.FrameTime - ShowTitleTime < 5000 && rate.FPS > FPSMax)
    FPSMax = rate.FPS;
  // While paused, the frame count and time still advance, but nothing is drawn.
  if (!Paused) Draw();
}

void TMainForm::Draw() {
  if (!FActive) {
    AddError("TMainForm.Draw not FActive " + std::to_string(ElapsedTime()));
    return;
  }
  if (!Engine) return;
  if (!Engine->Device) {
    AddError("TMainForm.Draw g_pd3dDevice = nil " + std::to_string(ElapsedTime()));
    return;
  }
  // This check comes before Clear, because clearing would wipe the picture the held report is
  // drawn over.
  if (ShowHeldError(*this)) return;
  gfx::Device& device = *Engine->Device;
  device.Clear(gfx::kClearTarget | gfx::kClearZBuffer, 0xFF0000FF, 1.0f, 0);
  device.BeginScene();

  const double w = Engine->BackBufferSize.width;
  const double h = Engine->BackBufferSize.height;
  Engine->RenderLine(255, 0, 0, 0, 1366, 1024, true);
  // These four lines run along the edges of the back buffer.
  Engine->RenderLine(255, 0, 0, 0, 0, h, false);
  Engine->RenderLine(255, 0, 0, 0, w, 0, false);
  Engine->RenderLine(255, 0, w, 0, w, h, false);
  Engine->RenderLine(255, 0, 0, h, w, h, false);

  UsedTextures.clear();

  if (Lua) {
    GameTime& timing = Timing();
    if (Loading) {
      Lua->Loading(ElapsedTime(), LoadingProgress);
      // LoadingSince is set on the first loading frame only; later loading frames leave it alone.
      if (timing.LoadingSince == 0) timing.LoadingSince = SystemClock().TickCount();
    } else {
      if (timing.LoadingSince != 0) {
        // The loading phase does not count as game time.
        timing.StartTick += SystemClock().TickCount() - timing.LoadingSince;
        timing.LoadingSince = 0;
      }
      const uint32_t gameTime = ElapsedTime();
      Lua->Update(gameTime, timing.WallClockMs);
    }
  }

  // The scripts may have replaced the engine while drawing.
  if (!Engine || !Engine->Device) return;
  // This catches an error raised by this frame's update, so the report covers what the frame drew
  // so far.
  if (ShowHeldError(*this)) return;
  // Reset so that the next held error is presented once again.
  HeldErrorShown = false;
  if (ShowDebugInfo) DrawDebugOverlay(*this, *Engine);
  Engine->Device->EndScene();
  Engine->Device->Present();
}

void TMainForm::Pause() {
  // Repeated calls do nothing; PauseStart keeps the first pause's time.
  if (Paused) return;
  Paused = true;
  Sounds().Pause();
  if (FullScreenMode == 0 && CustomCursor) Window().ShowCursor(true);
  PauseStart = ElapsedTime();
}

void TMainForm::RePause() {
  if (!Paused) return;
  Paused = false;
  // The cursor is toggled only in windowed mode with a custom cursor, mirroring Pause.
  if (FullScreenMode == 0 && CustomCursor) Window().ShowCursor(false);
  Sounds().Start();
  LastPauseLength = ElapsedTime() - PauseStart;
  // The pause does not count as game time.
  Timing().StartTick += LastPauseLength;
}

// This is false when there is no engine; otherwise it compares VidMem against 64000000.
bool TMainForm::LowBitsInHistory() const { return Engine && Engine->VidMem < 64000000; }
