#pragma once

#include <SDL.h>

// The game window as the graphics device sees it: the SDL window the device
// creates its OpenGL context on.
namespace gfx {
struct GameWindow {
  SDL_Window* sdl = nullptr;
};
}  // namespace gfx
