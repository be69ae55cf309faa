#include "platform/gl/gl_api.h"

#include <SDL.h>

#include <cstring>

namespace glp {

bool GlApi::Load(std::string& error) {
#define QV_GL_LOAD_REQUIRED(type, name, symbol)                  \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#symbol)); \
  if (name == nullptr) {                                         \
    error = "OpenGL entry point " #symbol " is missing";         \
    return false;                                                \
  }
  QV_GL_REQUIRED(QV_GL_LOAD_REQUIRED)
#undef QV_GL_LOAD_REQUIRED
#define QV_GL_LOAD_OPTIONAL(type, name, symbol) \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#symbol));
  QV_GL_OPTIONAL(QV_GL_LOAD_OPTIONAL)
#undef QV_GL_LOAD_OPTIONAL
  // Contexts before 3.2 do not know the profile query and leave the value.
  GLint profile = 0;
  GetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  ClearErrors();
  core = (profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0;
  // A 2.1 context may hand out addresses for entry points it does not
  // support; vertex arrays are used only where the context declares them.
  if (!core && !HasExtension("GL_ARB_vertex_array_object")) {
    GenVertexArrays = nullptr;
    BindVertexArray = nullptr;
    DeleteVertexArrays = nullptr;
  }
  if (!core && !HasExtension("GL_ARB_sync")) {
    FenceSync = nullptr;
    ClientWaitSync = nullptr;
    DeleteSync = nullptr;
  }
  if (core && (GetStringi == nullptr || GenVertexArrays == nullptr)) {
    error = "OpenGL core context without glGetStringi or vertex arrays";
    return false;
  }
  return true;
}

void GlApi::ClearErrors() const {
  // Bounded: a lost context may report its loss on every call.
  for (int i = 0; i < 16 && GetError() != GL_NO_ERROR; ++i) {
  }
}

bool GlApi::HasExtension(const char* name) const {
  if (core) {
    GLint count = 0;
    GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
      const auto* ext = reinterpret_cast<const char*>(GetStringi(GL_EXTENSIONS, i));
      if (ext != nullptr && std::strcmp(ext, name) == 0) return true;
    }
    return false;
  }
  const auto* all = reinterpret_cast<const char*>(GetString(GL_EXTENSIONS));
  if (all == nullptr) return false;
  const size_t length = std::strlen(name);
  for (const char* at = std::strstr(all, name); at != nullptr; at = std::strstr(at + 1, name)) {
    const bool startsWord = at == all || at[-1] == ' ';
    const bool endsWord = at[length] == ' ' || at[length] == '\0';
    if (startsWord && endsWord) return true;
  }
  return false;
}

}  // namespace glp
