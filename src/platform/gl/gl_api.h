/*
 * Lists every OpenGL entry point the device calls and holds them as function pointers filled in
 * for the current context. Two X-macro lists name each entry by pointer type, member name and GL
 * symbol. GlApi expands both lists into null-initialised members, and its Load expands them again:
 * it fails on the first required entry it cannot resolve and leaves unresolved optional ones null.
 * After Load, core tells HasExtension which extension query to use. The optional sync and vertex
 * array pointers are also null wherever a 2.1 context does not declare their extension, so callers
 * test them before use.
 */
#pragma once

#include <GL/glcorearb.h>

#include <string>

// The OpenGL entry points the device uses, resolved through SDL for the
// context that is current when Load runs. Core 3.3 and 2.1 (with the
// framebuffer-object extension, which every Mesa driver offers) share the
// same names; vertex array objects exist only where the context offers them.
namespace glp {

// Entry points without which no device can be made. Load stops at the first one SDL cannot resolve
// and names its symbol in the error. Adding a line here adds both the member and its loading.
#define QV_GL_REQUIRED(X)                                                                 \
  X(PFNGLGETSTRINGPROC, GetString, glGetString)                                           \
  X(PFNGLGETINTEGERVPROC, GetIntegerv, glGetIntegerv)                                     \
  X(PFNGLGETERRORPROC, GetError, glGetError)                                              \
  X(PFNGLENABLEPROC, Enable, glEnable)                                                    \
  X(PFNGLDISABLEPROC, Disable, glDisable)                                                 \
  X(PFNGLBLENDFUNCPROC, BlendFunc, glBlendFunc)                                           \
  X(PFNGLCULLFACEPROC, CullFace, glCullFace)                                              \
  X(PFNGLFRONTFACEPROC, FrontFace, glFrontFace)                                           \
  X(PFNGLVIEWPORTPROC, Viewport, glViewport)                                              \
  X(PFNGLSCISSORPROC, Scissor, glScissor)                                                 \
  X(PFNGLCLEARCOLORPROC, ClearColor, glClearColor)                                        \
  X(PFNGLCLEARPROC, Clear, glClear)                                                       \
  X(PFNGLFINISHPROC, Finish, glFinish)                                                    \
  X(PFNGLFLUSHPROC, Flush, glFlush)                                                       \
  X(PFNGLPIXELSTOREIPROC, PixelStorei, glPixelStorei)                                     \
  X(PFNGLREADPIXELSPROC, ReadPixels, glReadPixels)                                        \
  X(PFNGLGENTEXTURESPROC, GenTextures, glGenTextures)                                     \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures, glDeleteTextures)                            \
  X(PFNGLBINDTEXTUREPROC, BindTexture, glBindTexture)                                     \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture, glActiveTexture)                               \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D, glTexImage2D)                                        \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D, glTexSubImage2D)                               \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri, glTexParameteri)                               \
  X(PFNGLTEXPARAMETERFPROC, TexParameterf, glTexParameterf)                               \
  X(PFNGLCREATESHADERPROC, CreateShader, glCreateShader)                                  \
  X(PFNGLSHADERSOURCEPROC, ShaderSource, glShaderSource)                                  \
  X(PFNGLCOMPILESHADERPROC, CompileShader, glCompileShader)                               \
  X(PFNGLGETSHADERIVPROC, GetShaderiv, glGetShaderiv)                                     \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog, glGetShaderInfoLog)                      \
  X(PFNGLDELETESHADERPROC, DeleteShader, glDeleteShader)                                  \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram, glCreateProgram)                               \
  X(PFNGLATTACHSHADERPROC, AttachShader, glAttachShader)                                  \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation, glBindAttribLocation)                \
  X(PFNGLLINKPROGRAMPROC, LinkProgram, glLinkProgram)                                     \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv, glGetProgramiv)                                  \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog, glGetProgramInfoLog)                   \
  X(PFNGLUSEPROGRAMPROC, UseProgram, glUseProgram)                                        \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram, glDeleteProgram)                               \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation, glGetUniformLocation)                \
  X(PFNGLUNIFORM1IPROC, Uniform1i, glUniform1i)                                           \
  X(PFNGLUNIFORM4FPROC, Uniform4f, glUniform4f)                                           \
  X(PFNGLGENBUFFERSPROC, GenBuffers, glGenBuffers)                                        \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers, glDeleteBuffers)                               \
  X(PFNGLBINDBUFFERPROC, BindBuffer, glBindBuffer)                                        \
  X(PFNGLBUFFERDATAPROC, BufferData, glBufferData)                                        \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData, glBufferSubData)                               \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer, glVertexAttribPointer)             \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray, glEnableVertexAttribArray) \
  X(PFNGLDRAWELEMENTSPROC, DrawElements, glDrawElements)                                  \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers, glGenFramebuffers)                         \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers, glDeleteFramebuffers)                \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer, glBindFramebuffer)                         \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D, glFramebufferTexture2D)          \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus, glCheckFramebufferStatus)    \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer, glBlitFramebuffer)

// Entry points a context may lack; each stays null when SDL cannot resolve it. On a 2.1 context
// the sync and vertex array ones are also set to null unless their ARB extension is listed. A core
// context must have glGetStringi and glGenVertexArrays, or Load fails.
#define QV_GL_OPTIONAL(X)                                         \
  X(PFNGLCLIPCONTROLPROC, ClipControl, glClipControl)             \
  X(PFNGLFENCESYNCPROC, FenceSync, glFenceSync)                   \
  X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync, glClientWaitSync)    \
  X(PFNGLDELETESYNCPROC, DeleteSync, glDeleteSync)                \
  X(PFNGLGETSTRINGIPROC, GetStringi, glGetStringi)                \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays, glGenVertexArrays) \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray, glBindVertexArray) \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays, glDeleteVertexArrays)

struct GlApi {
// Every member starts null, so a pointer Load never reached, because it stopped at an earlier
// missing entry, reads as missing rather than as garbage.
#define QV_GL_MEMBER(type, name, symbol) type name = nullptr;
  QV_GL_REQUIRED(QV_GL_MEMBER)
  QV_GL_OPTIONAL(QV_GL_MEMBER)
#undef QV_GL_MEMBER

  bool core = false;  // a core-profile context

  // Resolves every entry point of the current context; false with the first
  // missing name in error.
  bool Load(std::string& error);
  // On a core context this walks the indexed list from glGetStringi. Otherwise it searches the
  // single space-separated list from glGetString and accepts a hit only when it is a whole word,
  // so asking for GL_ARB_sync does not match a longer name that begins with it. A null list counts
  // as no extensions.
  bool HasExtension(const char* name) const;
  // Drops the errors recorded so far, so that the next check sees new ones.
  void ClearErrors() const;
};

}  // namespace glp
