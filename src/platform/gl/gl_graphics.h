#pragma once

#include <string>

#include "ports/graphics_device.h"

// The graphics platform on SDL and OpenGL, as the entry sets it up.

// Installs the system factory: every System created afterwards belongs to
// the game window, whose SDL window must have been created for OpenGL.
void InstallGlGraphics(gfx::GameWindow* window);

// Writes the back buffer as it was at the device's last Present to a PNG
// file. False, with a logged error, when the file cannot be written or the
// device is not an OpenGL device.
bool SaveBackBufferPng(gfx::Device& device, const std::string& path);
