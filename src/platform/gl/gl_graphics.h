#pragma once

#include <memory>
#include <string>

#include "platform/gl/frame_readback.h"
#include "platform/gl/gl_system.h"
#include "ports/graphics_device.h"
#include "ports/window_system.h"

// The graphics port on SDL and OpenGL: every System it makes belongs to the
// window system's game window as it is at that moment (none before the
// window is created), whose SDL window is created for OpenGL. Its devices
// read each presented frame back when screenshots are to be taken.
class GlGraphics : public gfx::SystemFactory {
 public:
  // The game window made after this asks for no depth or stencil buffer:
  // the device has none.
  explicit GlGraphics(WindowSystem& windows, glp::FrameReadback readback = glp::FrameReadback::Off);
  std::unique_ptr<gfx::System> CreateSystem() override;

 private:
  WindowSystem& windows_;
  glp::FrameReadback readback_;
  glp::SpareContext spare_;
};

// Writes the back buffer as it was at the device's last Present to a PNG
// file (black unless the device reads its frames back). False, with a
// logged error, when the file cannot be written or the device is not an
// OpenGL device.
bool SaveBackBufferPng(gfx::Device& device, const std::string& path);
