#pragma once

#include <memory>
#include <string>

#include "ports/graphics_device.h"
#include "ports/window_system.h"

// The graphics port on SDL and OpenGL: every System it makes belongs to the
// window system's game window as it is at that moment (none before the
// window is created), whose SDL window is created for OpenGL.
class GlGraphics : public gfx::SystemFactory {
 public:
  explicit GlGraphics(WindowSystem& windows) : windows_(windows) {}
  std::unique_ptr<gfx::System> CreateSystem() override;

 private:
  WindowSystem& windows_;
};

// Writes the back buffer as it was at the device's last Present to a PNG
// file. False, with a logged error, when the file cannot be written or the
// device is not an OpenGL device.
bool SaveBackBufferPng(gfx::Device& device, const std::string& path);
