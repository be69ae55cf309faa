#include "platform/gl/gl_graphics.h"

#include <memory>

#include "platform/gl/gl_device.h"
#include "platform/gl/gl_system.h"
#include "support/log.h"

void InstallGlGraphics(gfx::GameWindow* window) {
  gfx::SetSystemFactory([window] { return std::make_unique<glp::GlSystem>(window); });
}

bool SaveBackBufferPng(gfx::Device& device, const std::string& path) {
  auto* gl = dynamic_cast<glp::GlDevice*>(&device);
  if (gl == nullptr) {
    AddError("screenshot: the graphics device cannot read its back buffer");
    return false;
  }
  return gl->SaveBackBufferPng(path);
}
