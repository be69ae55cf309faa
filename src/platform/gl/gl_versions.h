#pragma once

#include <string>
#include <vector>

// The graphics libraries found at run time, one line each, for
// `--version --verbose`: SDL_image, FreeType, and the OpenGL version and
// renderer of a context made on a hidden window (or why none can be made).
// SDL video must be running.
std::vector<std::string> GraphicsVersionLines();
