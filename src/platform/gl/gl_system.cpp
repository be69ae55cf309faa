/*
 * Presents the display SDL puts the game window on as a single adapter with 32-bit colour modes,
 * and creates OpenGL devices on SDL windows. The mode count and the mode enumeration each rebuild
 * the filtered list from SDL at every call, so an index stays meaningful only while SDL's listing
 * is unchanged. A video-memory query made before any device exists creates a context on the game
 * window and leaves it in a shared SpareContext, from which the first device on that window takes
 * it.
 */
#include "platform/gl/gl_system.h"

#include <SDL.h>

#include <vector>

#include "platform/gl/gl_context.h"
#include "platform/gl/gl_device.h"
#include "platform/gl/video_memory.h"
#include "support/log.h"

namespace glp {

namespace {

// The colour depth of every mode the adapter lists, SDL's 24-bit RGB in 32
// bits being the usual desktop format.
constexpr gfx::Format kDesktopFormat = gfx::Format::X8R8G8B8;

// A driver that does not name a mode's format offers it in the desktop's.
bool IsTrueColour(Uint32 format) {
  // Four bytes per pixel with at least 24 colour bits: a 16-bit mode, at 2 bytes per pixel, is
  // left out.
  return format == SDL_PIXELFORMAT_UNKNOWN ||
         (SDL_BYTESPERPIXEL(format) == 4 && SDL_BITSPERPIXEL(format) >= 24);
}

// The display's modes; a display that lists none (the offscreen driver
// lists a single empty one) still has its desktop mode.
std::vector<SDL_DisplayMode> TrueColourModes(int display) {
  std::vector<SDL_DisplayMode> modes;
  const int count = SDL_GetNumDisplayModes(display);
  // Modes SDL fails to return, or with no width or height, are skipped rather than ending the
  // list.
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode{};
    if (SDL_GetDisplayMode(display, i, &mode) == 0 && mode.w > 0 && mode.h > 0 &&
        IsTrueColour(mode.format)) {
      modes.push_back(mode);
    }
  }
  SDL_DisplayMode desktop{};
  // The desktop mode is added only when no listed mode qualified, and only with a positive width.
  if (modes.empty() && SDL_GetDesktopDisplayMode(display, &desktop) == 0 && desktop.w > 0) {
    modes.push_back(desktop);
  }
  return modes;
}

}  // namespace

std::unique_ptr<GlContext> SpareContext::Take(SDL_Window* window) {
  // A context for another window stays kept for a later Take.
  if (!context_ || context_->Window() != window) return nullptr;
  return std::move(context_);
}

int GlSystem::Display() const {
  if (window_ != nullptr && window_->sdl != nullptr) {
    const int display = SDL_GetWindowDisplayIndex(window_->sdl);
    // A negative index is SDL's error; it and a missing window both fall back to display 0.
    if (display >= 0) return display;
  }
  return 0;
}

// A negative count, SDL's error, also gives no adapter.
uint32_t GlSystem::GetAdapterCount() { return SDL_GetNumVideoDisplays() > 0 ? 1 : 0; }

gfx::DisplayMode GlSystem::GetAdapterDisplayMode(uint32_t adapter) {
  SDL_DisplayMode desktop{};
  if (adapter != 0 || SDL_GetDesktopDisplayMode(Display(), &desktop) != 0) return {};
  return {static_cast<uint32_t>(desktop.w), static_cast<uint32_t>(desktop.h),
          static_cast<uint32_t>(desktop.refresh_rate), kDesktopFormat};
}

uint32_t GlSystem::GetAdapterModeCount(uint32_t adapter, gfx::Format format) {
  if (adapter != 0 || format != kDesktopFormat) return 0;
  return static_cast<uint32_t>(TrueColourModes(Display()).size());
}

bool GlSystem::EnumAdapterModes(uint32_t adapter, gfx::Format format, uint32_t index,
                                gfx::DisplayMode& mode) {
  if (adapter != 0 || format != kDesktopFormat) return false;
  const std::vector<SDL_DisplayMode> modes = TrueColourModes(Display());
  if (index >= modes.size()) return false;
  mode = {static_cast<uint32_t>(modes[index].w), static_cast<uint32_t>(modes[index].h),
          static_cast<uint32_t>(modes[index].refresh_rate), kDesktopFormat};
  return true;
}

gfx::HResult GlSystem::CreateDevice(uint32_t adapter, gfx::GameWindow* window,
                                    const gfx::PresentParameters& params,
                                    std::unique_ptr<gfx::Device>& out) {
  out.reset();
  if (adapter != 0) return gfx::kInvalidCall;
  // The window in params wins, then the argument, then the system's own window.
  gfx::GameWindow* target = params.deviceWindow != nullptr ? params.deviceWindow
                            : window != nullptr            ? window
                                                           : window_;
  if (target == nullptr || target->sdl == nullptr) {
    AddError("OpenGL device: no window to draw in");
    return gfx::kInvalidCall;
  }
  if (spare_ != nullptr) {
    // Only a context made on this same SDL window is reused; otherwise the device makes a fresh
    // one.
    if (std::unique_ptr<GlContext> context = spare_->Take(target->sdl)) {
      return GlDevice::Create(std::move(context), params, readback_, out);
    }
  }
  return GlDevice::Create(target->sdl, params, readback_, out);
}

uint64_t GlSystem::QueryVideoMemory() {
  // With a context already current, the GL functions are loaded afresh for it and its memory is
  // queried; a failed load answers 0.
  if (SDL_GL_GetCurrentContext() != nullptr) {
    GlApi gl;
    std::string error;
    if (!gl.Load(error)) return 0;
    return QueryContextVideoMemory(gl);
  }
  if (window_ == nullptr || window_->sdl == nullptr) return 0;
  // Asked before any device exists: a context made for the answer, which
  // the first device then takes.
  std::string error;
  std::unique_ptr<GlContext> context = GlContext::Create(window_->sdl, error);
  if (!context) return 0;
  context->MakeCurrent();
  const uint64_t bytes = QueryContextVideoMemory(context->Api());
  // Without a SpareContext, the context made here is destroyed on return.
  if (spare_ != nullptr) spare_->Keep(std::move(context));
  return bytes;
}

}  // namespace glp
