/*
 * Open sets up SDL video, a hidden window, a GameWindow wrapping it and a GlSystem, then asks the
 * system for the device; the destructor undoes this in reverse order. Callers must check Open's
 * result before using device.
 */
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/gl/gl_system.h"
#include "platform/sdl/game_window.h"
#include "ports/graphics_device.h"

// An OpenGL device on a hidden window of the back buffer's size, on SDL's
// offscreen driver unless SDL_VIDEODRIVER names another.
struct GlBenchDevice {
  SDL_Window* window = nullptr;
  gfx::GameWindow gameWindow;
  std::unique_ptr<glp::GlSystem> system;
  std::unique_ptr<gfx::Device> device;

  bool Open(int width, int height) {
    if (SDL_getenv("SDL_VIDEODRIVER") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    window = SDL_CreateWindow("bench", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    gameWindow.sdl = window;
    system = std::make_unique<glp::GlSystem>(&gameWindow);
    gfx::PresentParameters params;
    params.backBufferWidth = static_cast<uint32_t>(width);
    params.backBufferHeight = static_cast<uint32_t>(height);
    params.windowed = true;
    // False when SDL video cannot start, the window was not created, or CreateDevice does not
    // return kOk; the destructor still cleans up whatever was made.
    return window != nullptr && system->CreateDevice(0, &gameWindow, params, device) == gfx::kOk;
  }
  // The device goes before the system that created it, and both go before the window they draw to.
  ~GlBenchDevice() {
    device.reset();
    system.reset();
    if (window != nullptr) SDL_DestroyWindow(window);
  }
};
