/*
 * Builds SDL/OpenGL graphics systems for the game window and saves back-buffer screenshots from
 * OpenGL devices.
 */
#include "platform/gl/gl_graphics.h"

#include <SDL.h>

#include <memory>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_system.h"
#include "support/log.h"

GlGraphics::GlGraphics(WindowSystem& windows, glp::FrameReadback readback)
    : windows_(windows), readback_(readback) {
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

std::unique_ptr<gfx::System> GlGraphics::CreateSystem() {
  // Every system shares spare_, so a context kept by one system's query can serve another system's
  // device.
  return std::make_unique<glp::GlSystem>(windows_.GameWindow(), readback_, &spare_);
}

bool SaveBackBufferPng(gfx::Device& device, const std::string& path) {
  auto* gl = dynamic_cast<glp::GlDevice*>(&device);
  if (gl == nullptr) {
    AddError("screenshot: the graphics device cannot read its back buffer");
    return false;
  }
  return gl->SaveBackBufferPng(path);
}
