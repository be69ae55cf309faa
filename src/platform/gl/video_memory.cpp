#include "platform/gl/video_memory.h"

#include <dlfcn.h>

namespace glp {

namespace {

constexpr GLenum kNvxDedicatedVideoMemory = 0x9047;  // kilobytes
constexpr GLenum kAtiVboFreeMemory = 0x87FB;         // kilobytes, four values
constexpr int kGlxRendererVideoMemory = 0x8187;      // megabytes

using GetCurrentContextProc = void* (*)();
using GetProcAddressProc = void* (*)(const unsigned char*);
using QueryRendererIntegerProc = int (*)(int attribute, unsigned int* value);

// Only a GLX context answers the Mesa query; under EGL there is no current
// GLX context and the query is skipped. The entry points are looked up in
// the process rather than linked, as a machine may lack GLX altogether.
uint64_t QueryMesaRenderer() {
  auto getCurrent =
      reinterpret_cast<GetCurrentContextProc>(dlsym(RTLD_DEFAULT, "glXGetCurrentContext"));
  auto getProc = reinterpret_cast<GetProcAddressProc>(dlsym(RTLD_DEFAULT, "glXGetProcAddressARB"));
  if (getCurrent == nullptr || getProc == nullptr || getCurrent() == nullptr) return 0;
  auto query = reinterpret_cast<QueryRendererIntegerProc>(
      getProc(reinterpret_cast<const unsigned char*>("glXQueryCurrentRendererIntegerMESA")));
  if (query == nullptr) return 0;
  unsigned int megabytes = 0;
  if (!query(kGlxRendererVideoMemory, &megabytes)) return 0;
  return uint64_t{megabytes} << 20;
}

}  // namespace

uint64_t QueryContextVideoMemory(const GlApi& gl) {
  if (const uint64_t mesa = QueryMesaRenderer(); mesa != 0) return mesa;
  if (gl.HasExtension("GL_NVX_gpu_memory_info")) {
    GLint kilobytes = 0;
    gl.GetIntegerv(kNvxDedicatedVideoMemory, &kilobytes);
    if (kilobytes > 0) return uint64_t(kilobytes) << 10;
  }
  if (gl.HasExtension("GL_ATI_meminfo")) {
    GLint values[4] = {0, 0, 0, 0};
    gl.GetIntegerv(kAtiVboFreeMemory, values);
    if (values[0] > 0) return uint64_t(values[0]) << 10;
  }
  return 0;
}

}  // namespace glp
