/*
 * Runs the game window around the renderer. Create_ makes the window, runs PrepareApplication,
 * sets up the form and places the window, and only then marks the application ready and active.
 * RunMessageLoop handles queued messages one by one; when the queue is empty it renders through
 * RenderStep if active and ready, then calls IdlePass. RenderStep checks the device each frame,
 * pausing sound while it is lost and rebuilding it otherwise. m_bReady is shared by creation, the
 * pause count and cleanup, and gates all rendering.
 */
#include "app/d3d_application.h"

#include "app/framework_messages.h"
#include "app/main_form.h"
#include "ports/file_system.h"
#include "ports/sound_system.h"
#include "ports/window_system.h"
#include "render/zun_surface_engine.h"
#include "support/log.h"

namespace {

constexpr uint32_t WM_ENTERMENULOOP = 0x0211;
constexpr uint32_t WM_EXITMENULOOP = 0x0212;
constexpr uint32_t WM_ENTERSIZEMOVE = 0x0231;
constexpr uint32_t WM_EXITSIZEMOVE = 0x0232;

}  // namespace

CD3DApplication::CD3DApplication() : form_(std::make_unique<TMainForm>(this)) {}

CD3DApplication::~CD3DApplication() = default;

void CD3DApplication::AdjustWindowStyle() { Window().SetFullScreen(!Windowed); }

gfx::HResult CD3DApplication::Create_(int32_t x, int32_t y) {
  WindowSystem& window = Window();
  std::string error;
  if (!window.CreateGameWindow({WindowTitle, CreationWidth, CreationHeight, std::nullopt}, error)) {
    AddError("CD3DApplication.Create_ " + error);
    // Kind 1 is the fatal kind: logged, shown as an error box and returned as the result.
    return ShowError(0x82000001, 1);
  }
  window.SetTitle(WindowTitle);

  const gfx::HResult prepared = PrepareApplication();
  // A nonzero PrepareApplication result becomes the code shown and returned.
  if (prepared != gfx::kOk) return ShowError(static_cast<uint32_t>(prepared), 1);

  TMainForm& form = *form_;
  // The form gets its window handle and mode before FormCreate runs; its position is set after it.
  form.WindowHandle = window.GameWindow();
  form.FullScreenMode = Windowed ? 0 : 1;
  form.FormCreate();
  form.WindowX = x;
  form.WindowY = y;
  form.CreateResources_Testing();

  PlaceWindow();
  AdjustWindowStyle();
  // Set last, so the loop draws nothing until creation has finished.
  m_bReady = true;
  Active = true;
  AddHint("CD3DApplication.Create_ m_bReady:= True");
  return gfx::kOk;
}

int32_t CD3DApplication::RunMessageLoop() {
  WindowSystem& window = Window();
  for (;;) {
    WindowMessage message;
    // While active or with IdlePass set, polling never blocks so frames keep coming; otherwise the
    // loop sleeps until a message arrives.
    const bool got =
        (Active || IdlePass) ? window.PollMessage(message) : window.WaitMessage(message);
    if (got) {
      // WM_QUIT ends the loop with its wParam as exit code; the PostQuit(0) from WM_CLOSE gives 0.
      if (message.message == WM_QUIT) return static_cast<int32_t>(message.wParam);
      HandleWindowMessage(message);
      // Every queued message is handled before a frame is drawn.
      continue;
    }
    if (Active && m_bReady) {
      if (BeforeFrame) BeforeFrame();
      RenderStep();
    }
    // Runs after each empty poll even when nothing was rendered, so automation still counts frames
    // while minimised or paused.
    if (IdlePass) IdlePass();
  }
}

int32_t CD3DApplication::RenderStep() {
  TZunSurfaceEngine3D* engine = form_->Engine.get();
  // The device exists once the scripts have set the resolution; until then
  // there is nothing to draw on.
  if (engine == nullptr || !engine->Device) return 0;

  const gfx::HResult level = engine->Device->TestCooperativeLevel();
  if (level == gfx::kOk) {
    if (SoundPausedByLoss) {
      SoundPausedByLoss = false;
      Sounds().Start();
    }
    return RenderFrame();
  }

  const std::string name = DeviceResultName(level);
  if (!name.empty()) AddError(name);
  // While the device stays lost, sound is paused once and the check repeats every pass; any other
  // failure rebuilds the device at the current back-buffer size, returning 1 if that fails.
  if (level == gfx::kDeviceLost) {
    if (!SoundPausedByLoss) Sounds().Pause();
    SoundPausedByLoss = true;
    return 0;
  }
  bool windowed = Windowed;
  if (engine->InitD3D(form_->WindowHandle, engine->BackBufferSize.width,
                      engine->BackBufferSize.height, windowed) != gfx::kOk)
    return 1;
  // After a rebuild the resolution change is rerun and full-screen device parameters reapplied.
  form_->Call_A_ChangeResolution();
  if (form_->FullScreenMode == 1 && form_->Engine) form_->Engine->SetDeviceParams();
  AdjustWindowStyle();
  return 0;
}

int32_t CD3DApplication::HandleWindowMessage(const WindowMessage& message) {
  switch (message.message) {
    case WM_SIZE:
      // Only a minimised window stops rendering; every other size resumes it.
      Active = message.wParam != SIZE_MINIMIZED;
      break;
    case WM_CLOSE:
      // The survey page opens at most once per form.
      if (!form_->SurveyShown && Files().FileExists("survey.url")) {
        form_->OpenUrlByString("survey.url");
        form_->SurveyShown = true;
      }
      CleanupEnvironment();
      Window().PostQuit(0);
      return 0;
    case WM_ACTIVATEAPP:
      HasFocus = message.wParam != 0;
      break;
    case WM_SETCURSOR:
      // In full screen the shape a script chose stays; in a window the
      // window's own arrow comes back, as the desktop does it.
      if (Active && m_bReady && !Windowed) return 1;
      Window().SetSystemCursor(SystemCursor::Arrow);
      break;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE:
      // SetPaused counts nesting: two enters and one exit leave the count at 1, so rendering stays
      // off.
      SetPaused(true);
      break;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE:
      SetPaused(false);
      break;
    default:
      break;
  }
  return 0;
}

void CD3DApplication::SetPaused(bool pause) {
  pauseCount_ += pause ? 1 : -1;
  // Ready only when every pause has been matched by its end.
  m_bReady = pauseCount_ == 0;
}

void CD3DApplication::CleanupEnvironment() {
  // Cleared before shutdown so no frame renders after it.
  Active = false;
  m_bReady = false;
  ShutdownApplication();
}

gfx::HResult CD3DApplication::ShowError(uint32_t code, int kind) {
  const std::string text = ErrorBoxText(code, kind);
  AddError(text);
  WindowSystem& window = Window();
  window.ShowMessageBox(kind == 1 ? MessageBoxKind::Error : MessageBoxKind::Warning, WindowTitle,
                        text);
  // A fatal error closes an existing window, ending the loop through WM_CLOSE; warnings leave it
  // running.
  if (kind == 1 && window.GameWindow() != nullptr) window.PostMessage({WM_CLOSE, 0, 0});
  return static_cast<gfx::HResult>(code);
}

void CD3DApplication::PlaceWindow() {
  WindowSystem& window = Window();
  // Full screen needs only the mode switch, no placement.
  if (!Windowed) {
    window.SetFullScreen(true);
    return;
  }
  const gfx::DisplayMode screen = window.DesktopMode();
  const int32_t screenWidth = static_cast<int32_t>(screen.width);
  const int32_t screenHeight = static_cast<int32_t>(screen.height);
  const ScreenRect taskbar = form_->TaskbarRect;
  const TZunSurfaceEngine3D* engine = form_->Engine.get();
  // Without an engine, 1280 x 1024 serves for both sizes.
  const ZunSize windowed = engine ? engine->WindowedSize : ZunSize{1280, 1024};
  const ZunSize backBuffer = engine ? engine->BackBufferSize : windowed;
  window.SetFullScreen(false);
  // The window fits if it is shorter than the screen minus the taskbar; a 1920 x 1080 screen with
  // a 40-pixel taskbar leaves 1040, so 1024 fits and a 1280 x 1024 back buffer is centred at (320,
  // 28).
  if (windowed.height < screenHeight - (taskbar.bottom - taskbar.top)) {
    window.PlaceWindow((screenWidth - backBuffer.width) / 2, (screenHeight - backBuffer.height) / 2,
                       windowed.width, windowed.height);
  } else {
    // An 800 x 600 window of which 794 x 568 is client area.
    window.PlaceWindow((screenWidth - 800) / 2, 0, 794, 568);
  }
}

void CD3DApplication::ToggleWindowMode() {
  // The form switches first; placement then uses the flipped Windowed value.
  form_->ChangeWindowMode();
  Windowed = !Windowed;
  AdjustWindowStyle();
  PlaceWindow();
}
