#pragma once

#include <cstdint>

#include "platform/gl/gl_api.h"

namespace glp {

// Total video memory in bytes as the current context's driver reports it
// (GLX_MESA_query_renderer, GL_NVX_gpu_memory_info, or the free memory of
// GL_ATI_meminfo); 0 when none of them answers.
uint64_t QueryContextVideoMemory(const GlApi& gl);

}  // namespace glp
