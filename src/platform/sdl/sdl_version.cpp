/*
 * Puts the SDL loaded at run time beside the headers it was built against; with a shared library
 * the two can differ.
 */
#include "platform/sdl/sdl_version.h"

#include <SDL.h>

namespace {
std::string Text(const SDL_version& v) {
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}
}  // namespace

std::string SdlVersionText() {
  SDL_version linked{};
  SDL_GetVersion(&linked);
  SDL_version built{};
  SDL_VERSION(&built);
  return "SDL " + Text(linked) + " (built against " + Text(built) + ")";
}
