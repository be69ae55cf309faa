/*
 * Gathers version lines for SDL_image, FreeType and OpenGL by asking each library at run time,
 * starting and releasing whatever each question needs.
 */
#include "platform/gl/gl_versions.h"

#include <SDL.h>
#include <SDL_image.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

#include "platform/gl/gl_context.h"

namespace {

std::string Text(int major, int minor, int patch) {
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::string FreeTypeLine() {
  FT_Library library = nullptr;
  // A FreeType instance is started only to ask its version and is freed at once.
  if (FT_Init_FreeType(&library) != 0) return "FreeType: cannot be started";
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(library, &major, &minor, &patch);
  FT_Done_FreeType(library);
  return "FreeType " + Text(major, minor, patch);
}

std::string GlString(const glp::GlApi& gl, unsigned name) {
  const auto* text = reinterpret_cast<const char*>(gl.GetString(name));
  // glGetString gives null on error; the line then shows a question mark.
  return text != nullptr ? text : "?";
}

std::string OpenGlLine() {
  // A small hidden window exists only to host a context.
  SDL_Window* window =
      SDL_CreateWindow("quorvantix", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) return std::string("OpenGL: no window for a context: ") + SDL_GetError();
  std::string line;
  {
    std::string error;
    std::unique_ptr<glp::GlContext> context = glp::GlContext::Create(window, error);
    if (context) {
      const glp::GlApi& gl = context->Api();
      line = "OpenGL " + GlString(gl, GL_VERSION) + ", renderer " + GlString(gl, GL_RENDERER);
    } else {
      line = "OpenGL: no context: " + error;
    }
  }
  SDL_DestroyWindow(window);
  return line;
}

}  // namespace

std::vector<std::string> GraphicsVersionLines() {
  // The linked library's version, not the one compiled against.
  const SDL_version* image = IMG_Linked_Version();
  return {"SDL_image " + Text(image->major, image->minor, image->patch), FreeTypeLine(),
          OpenGlLine()};
}
