/*
 * Makes an OpenGL context for an SDL window, trying a 3.3 core profile first and a 2.1
 * compatibility one after. It then loads the entry points and sets the swap interval. The context
 * is deleted with the object, after being unbound if it is current.
 */
#include "platform/gl/gl_context.h"

#include <cstdlib>
#include <cstring>

namespace glp {

namespace {

// Presentation waits for the display's refresh unless QV_VSYNC=0 (for
// benchmarks, which measure how fast frames can be made).
int SwapInterval() {
  const char* setting = std::getenv("QV_VSYNC");
  // Any other value, or none at all, keeps vsync on; only the exact string 0 turns it off.
  return setting != nullptr && std::strcmp(setting, "0") == 0 ? 0 : 1;
}

// Sets the attributes SDL reads at the next SDL_GL_CreateContext, so it must run just before that
// call.
void RequestVersion(ContextVersion version) {
  if (version == ContextVersion::Core33) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  }
}

}  // namespace

std::unique_ptr<GlContext> GlContext::Create(SDL_Window* window, std::string& error) {
  std::string coreError;
  if (auto context = Create(window, ContextVersion::Core33, coreError)) return context;
  std::string legacyError;
  if (auto context = Create(window, ContextVersion::Legacy21, legacyError)) return context;
  // Both reasons are reported, the core one first.
  error = "OpenGL 3.3 core: " + coreError + "; OpenGL 2.1: " + legacyError;
  return nullptr;
}

std::unique_ptr<GlContext> GlContext::Create(SDL_Window* window, ContextVersion version,
                                             std::string& error) {
  if (window == nullptr) {
    error = "no window";
    return nullptr;
  }
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL) == 0) {
    error = "the window was not created for OpenGL";
    return nullptr;
  }
  RequestVersion(version);
  SDL_GLContext handle = SDL_GL_CreateContext(window);
  if (handle == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<GlContext> context(new GlContext(window, handle, version));
  // On failure the unique_ptr deletes the new context again, and error holds the reason Load gave.
  if (!context->api_.Load(error)) return nullptr;
  // A driver without synchronisation simply presents at once.
  context->vsync_ = SwapInterval() != 0;
  SDL_GL_SetSwapInterval(context->vsync_ ? 1 : 0);
  return context;
}

GlContext::~GlContext() {
  // Unbound first, so that SDL never keeps a deleted context current.
  if (SDL_GL_GetCurrentContext() == context_) SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
}

void GlContext::MakeCurrent() {
  if (SDL_GL_GetCurrentContext() != context_ || SDL_GL_GetCurrentWindow() != window_) {
    SDL_GL_MakeCurrent(window_, context_);
  }
}

}  // namespace glp
