/*
 * Runs the window system on SDL video. Create starts video and refuses an invisible fallback
 * driver. Only one game window exists at a time, and each change to its size, full-screen state or
 * back buffer resyncs the event translator. PollMessage and WaitMessage fill one queue by
 * translating SDL events, while PostMessage and PostQuit append to it directly, so all messages
 * come out in arrival order.
 */
#include "platform/sdl/sdl_window_system.h"

#include <algorithm>
#include <cstdlib>

#include "platform/sdl/display_check.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/taskbar_rect.h"

namespace {

bool EnvironmentNames(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// An SDL rectangle holds its size, but ScreenRect holds the far corner: {10,20,100,50} becomes
// {10,20,110,70}.
ScreenRect FromSdl(const SDL_Rect& rect) {
  return {rect.x, rect.y, rect.x + rect.w, rect.y + rect.h};
}

gfx::DisplayMode FromSdl(const SDL_DisplayMode& mode) {
  gfx::DisplayMode out;
  out.width = static_cast<uint32_t>(mode.w);
  out.height = static_cast<uint32_t>(mode.h);
  out.refreshRate = static_cast<uint32_t>(mode.refresh_rate);
  out.format = FormatFromSdl(mode.format);
  return out;
}

}  // namespace

gfx::Format FormatFromSdl(Uint32 pixelFormat) {
  switch (pixelFormat) {
    case SDL_PIXELFORMAT_ARGB8888:
      return gfx::Format::A8R8G8B8;
    case SDL_PIXELFORMAT_RGB24:
      return gfx::Format::R8G8B8;
    case SDL_PIXELFORMAT_RGB565:
      return gfx::Format::R5G6B5;
    case SDL_PIXELFORMAT_RGB555:
      return gfx::Format::X1R5G5B5;
    case SDL_PIXELFORMAT_ARGB1555:
      return gfx::Format::A1R5G5B5;
    default:
      break;
  }
  // Formats not listed fall back by depth: another 16-bit format counts as 565, 15-bit as 555, and
  // 4 bytes as 32-bit with unused alpha.
  if (SDL_BITSPERPIXEL(pixelFormat) == 16) return gfx::Format::R5G6B5;
  if (SDL_BITSPERPIXEL(pixelFormat) == 15) return gfx::Format::X1R5G5B5;
  if (SDL_BYTESPERPIXEL(pixelFormat) == 4) return gfx::Format::X8R8G8B8;
  return gfx::Format::Unknown;
}

std::unique_ptr<SdlWindowSystem> SdlWindowSystem::Create(std::string& error) {
  // Closing the window already gives WM_CLOSE; SDL_QUIT is then left to the
  // interrupt and terminate signals, which close the game the same way.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Read before SDL starts, so the error can say whether any display was named at all.
  const bool x11Display = EnvironmentNames("DISPLAY");
  const bool waylandDisplay = EnvironmentNames("WAYLAND_DISPLAY");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = NoDisplayReason(SDL_GetError(), x11Display, waylandDisplay);
    return nullptr;
  }
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  const std::string current = SDL_GetCurrentVideoDriver();
  // A null hint counts as no request, so any fallback to offscreen or dummy makes creation fail.
  if (FellBackToInvisibleDriver(current, asked != nullptr ? asked : "")) {
    // Video is shut down again, since no object will be left to own it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = NoDisplayReason(
        "SDL found no display and fell back to its \"" + current + "\" driver, which shows nothing",
        x11Display, waylandDisplay);
    return nullptr;
  }
  std::unique_ptr<SdlWindowSystem> system(new SdlWindowSystem());
  // Cursors need the video subsystem, so they are made only after it has started.
  system->cursors_ = std::make_unique<SdlCursors>();
  return system;
}

SdlWindowSystem::~SdlWindowSystem() {
  // Cursors go first, while video is still initialised; after SDL_QuitSubSystem their destructor
  // would skip freeing them.
  cursors_.reset();
  DestroyGameWindow();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindowSystem::CreateGameWindow(const GameWindowSpec& wanted, std::string& error) {
  if (window_.sdl != nullptr) {
    error = "the game window exists already";
    return false;
  }
  const int x = wanted.position ? wanted.position->x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  const int y = wanted.position ? wanted.position->y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  window_.sdl = SDL_CreateWindow(wanted.title.c_str(), x, y, wanted.clientWidth,
                                 wanted.clientHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (window_.sdl == nullptr) {
    error = SDL_GetError();
    return false;
  }
  // From here on the translator ignores events of other windows.
  translator_.SetWindowId(SDL_GetWindowID(window_.sdl));
  SyncTranslator();
  // Turns on text input, so typed characters arrive as SDL_TEXTINPUT and become WM_CHAR.
  SDL_StartTextInput();
  return true;
}

void SdlWindowSystem::DestroyGameWindow() {
  if (window_.sdl == nullptr) return;
  SDL_StopTextInput();
  SDL_DestroyWindow(window_.sdl);
  window_.sdl = nullptr;
  translator_.SetWindowId(0);
}

gfx::GameWindow* SdlWindowSystem::GameWindow() {
  return window_.sdl != nullptr ? &window_ : nullptr;
}

void SdlWindowSystem::SetTitle(const std::string& utf8) {
  if (window_.sdl != nullptr) SDL_SetWindowTitle(window_.sdl, utf8.c_str());
}

void SdlWindowSystem::PlaceWindow(int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight) {
  if (window_.sdl == nullptr) return;
  // The size is set before the position, and the translator resyncs afterwards so mouse mapping
  // uses the new client size.
  SDL_SetWindowSize(window_.sdl, clientWidth, clientHeight);
  SDL_SetWindowPosition(window_.sdl, x, y);
  SyncTranslator();
}

ScreenSize SdlWindowSystem::ClientSize() {
  ScreenSize size;
  if (window_.sdl != nullptr) SDL_GetWindowSize(window_.sdl, &size.width, &size.height);
  return size;
}

bool SdlWindowSystem::SetFullScreen(bool fullScreen) {
  if (window_.sdl == nullptr) return false;
  const bool done =
      SDL_SetWindowFullscreen(window_.sdl, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
  SyncTranslator();
  return done;
}

bool SdlWindowSystem::IsFullScreen() {
  // Compares the whole desktop-fullscreen flag set, so exclusive full screen, which has only part
  // of those bits, does not count.
  return window_.sdl != nullptr && (SDL_GetWindowFlags(window_.sdl) &
                                    SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

void SdlWindowSystem::SetBackBufferSize(int32_t width, int32_t height) {
  backBufferWidth_ = width;
  backBufferHeight_ = height;
  SyncTranslator();
}

void SdlWindowSystem::SyncTranslator() {
  const ScreenSize size = ClientSize();
  translator_.SetClientSize(size.width, size.height);
  // The back buffer is letterboxed only in full screen, so windowed mouse positions pass through
  // unchanged.
  if (IsFullScreen())
    translator_.SetLetterbox(backBufferWidth_, backBufferHeight_);
  else
    translator_.SetLetterbox(0, 0);
}

int SdlWindowSystem::DisplayIndex() const {
  if (window_.sdl == nullptr) return 0;
  const int index = SDL_GetWindowDisplayIndex(window_.sdl);
  // If the lookup fails, the first display is used.
  return index < 0 ? 0 : index;
}

gfx::DisplayMode SdlWindowSystem::DesktopMode() {
  SDL_DisplayMode mode{};
  // A failed query gives an empty mode of zero size, which DisplayModes then leaves out.
  if (SDL_GetDesktopDisplayMode(DisplayIndex(), &mode) != 0) return {};
  return FromSdl(mode);
}

std::vector<gfx::DisplayMode> SdlWindowSystem::DisplayModes() {
  std::vector<gfx::DisplayMode> modes;
  const int display = DisplayIndex();
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode{};
    // Headless drivers list a mode of no size.
    if (SDL_GetDisplayMode(display, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
      modes.push_back(FromSdl(mode));
  }
  // Full screen covers the desktop without a mode switch, so the desktop
  // size is always usable even where the driver lists no modes.
  const gfx::DisplayMode desktop = DesktopMode();
  const bool listed = std::any_of(modes.begin(), modes.end(), [&](const gfx::DisplayMode& m) {
    return m.width == desktop.width && m.height == desktop.height;
  });
  // A missing desktop size goes first: a driver listing only 800x600 on a 1920x1080 desktop yields
  // 1920x1080, then 800x600.
  if (!listed && desktop.width > 0 && desktop.height > 0) modes.insert(modes.begin(), desktop);
  return modes;
}

ScreenRect SdlWindowSystem::TaskbarRect() {
  SDL_Rect bounds{}, usable{};
  const int display = DisplayIndex();
  if (SDL_GetDisplayBounds(display, &bounds) != 0 ||
      SDL_GetDisplayUsableBounds(display, &usable) != 0)
    return {};
  // Either query failing gives an empty rectangle; otherwise the rectangle comes from how the
  // usable area falls short of the whole display.
  return TaskbarFromUsableBounds(FromSdl(bounds), FromSdl(usable));
}

std::string SdlWindowSystem::ClipboardText() {
  char* text = SDL_GetClipboardText();
  if (text == nullptr) return {};
  std::string out = text;
  // SDL allocates the text, so it is copied before SDL_free releases it.
  SDL_free(text);
  return out;
}

bool SdlWindowSystem::SetClipboardText(const std::string& utf8) {
  return SDL_SetClipboardText(utf8.c_str()) == 0;
}

bool SdlWindowSystem::SetSystemCursor(SystemCursor cursor) { return cursors_->Set(cursor); }

void SdlWindowSystem::ShowCursor(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlWindowSystem::ShowMessageBox(MessageBoxKind kind, const std::string& title,
                                     const std::string& text) {
  // An unattended run shows no box, which would otherwise wait for a click.
  if (unattended_) return false;
  SDL_Window* parent =
      window_.sdl != nullptr && BoxNeedsParent(DisplayIndex()) ? window_.sdl : nullptr;
  return ShowSdlMessageBox(kind, title, text, parent);
}

void SdlWindowSystem::SetUnattended(bool unattended) { unattended_ = unattended; }

void SdlWindowSystem::HideGameWindow() {
  if (window_.sdl != nullptr) SDL_HideWindow(window_.sdl);
}

bool SdlWindowSystem::TakeQueued(WindowMessage& message) {
  if (queue_.empty()) return false;
  message = queue_.front();
  queue_.pop_front();
  return true;
}

void SdlWindowSystem::Queue(const SDL_Event& event) {
  scratch_.clear();
  translator_.Translate(event, scratch_);
  queue_.insert(queue_.end(), scratch_.begin(), scratch_.end());
}

bool SdlWindowSystem::PollMessage(WindowMessage& message) {
  SDL_Event event;
  while (queue_.empty() && SDL_PollEvent(&event) != 0) Queue(event);
  return TakeQueued(message);
}

bool SdlWindowSystem::WaitMessage(WindowMessage& message) {
  SDL_Event event;
  while (queue_.empty()) {
    // A failed wait ends with false and no message.
    if (SDL_WaitEvent(&event) == 0) return false;
    Queue(event);
  }
  return TakeQueued(message);
}

void SdlWindowSystem::PostMessage(const WindowMessage& message) { queue_.push_back(message); }

// The quit message goes to the back, after any messages already waiting.
void SdlWindowSystem::PostQuit(int32_t exitCode) { queue_.push_back(QuitMessage(exitCode)); }
