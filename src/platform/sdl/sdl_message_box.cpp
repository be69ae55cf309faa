/*
 * Decides whether a message box can appear for the current video driver and environment, then
 * shows a simple SDL box with the kind mapped to SDL's flags.
 */
#include "platform/sdl/sdl_message_box.h"

#include <cstdlib>

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

std::string_view CurrentDriver() {
  if (const char* current = SDL_GetCurrentVideoDriver()) return current;
  // Before video starts there is no current driver, so the SDL_VIDEODRIVER hint is used instead.
  if (const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER)) return asked;
  return {};
}

}  // namespace

bool MessageBoxPossible(std::string_view driver, bool x11Display, bool waylandDisplay) {
  if (driver == "offscreen" || driver == "dummy" || driver == "evdev") return false;
  if (driver == "x11") return x11Display;
  if (driver == "wayland") return waylandDisplay;
  if (driver.empty()) return x11Display || waylandDisplay;
  // Any other named driver is taken as able to show a box.
  return true;
}

bool BoxNeedsParent(int displayIndex) { return displayIndex > 0; }

bool ShowSdlMessageBox(MessageBoxKind kind, const std::string& title, const std::string& text,
                       SDL_Window* parent) {
  if (!MessageBoxPossible(CurrentDriver(), Set("DISPLAY"), Set("WAYLAND_DISPLAY"))) return false;
  Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
  if (kind == MessageBoxKind::Error) flags = SDL_MESSAGEBOX_ERROR;
  if (kind == MessageBoxKind::Warning) flags = SDL_MESSAGEBOX_WARNING;
  // SDL returns 0 on success; a failure reports false, the same as a skipped box.
  return SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), parent) == 0;
}
