#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/gl/gl_api.h"

namespace glp {

enum class ContextVersion { Core33, Legacy21 };

// An OpenGL context on an SDL window with its entry points. The newest
// profile that works is taken: 3.3 core, else 2.1.
class GlContext {
 public:
  // Null with the reason in error when no context can be made.
  static std::unique_ptr<GlContext> Create(SDL_Window* window, std::string& error);
  // Only the given version; for tests of the older path.
  static std::unique_ptr<GlContext> Create(SDL_Window* window, ContextVersion version,
                                           std::string& error);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // Makes this context current on its window when it is not already.
  void MakeCurrent();
  SDL_Window* Window() const { return window_; }
  const GlApi& Api() const { return api_; }
  ContextVersion Version() const { return version_; }
  // Whether presenting waits for the display's refresh.
  bool Vsync() const { return vsync_; }

 private:
  GlContext(SDL_Window* window, SDL_GLContext context, ContextVersion version)
      : window_(window), context_(context), version_(version) {}

  SDL_Window* window_;
  SDL_GLContext context_;
  ContextVersion version_;
  GlApi api_;
  bool vsync_ = false;
};

}  // namespace glp
