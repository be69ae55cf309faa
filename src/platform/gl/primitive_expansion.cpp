/*
 * Expands strips and fans into plain lists. The caller sizes the source with VerticesRead and the
 * output with VerticesWritten before ExpandPrimitives copies vertices.
 */
#include "platform/gl/primitive_expansion.h"

namespace glp {

uint64_t VerticesRead(gfx::PrimitiveType type, uint32_t primitiveCount) {
  // Computed in 64 bits, so a count near the 32-bit maximum plus 2 cannot wrap; 3 triangles read 5
  // vertices.
  return uint64_t{primitiveCount} + (type == gfx::PrimitiveType::LineStrip ? 1 : 2);
}

size_t VerticesWritten(gfx::PrimitiveType type, uint32_t primitiveCount) {
  return size_t{primitiveCount} * (type == gfx::PrimitiveType::LineStrip ? 2 : 3);
}

void ExpandPrimitives(gfx::PrimitiveType type, uint32_t primitiveCount, const BatchVertex* v,
                      BatchVertex* out) {
  if (type == gfx::PrimitiveType::LineStrip) {
    for (uint32_t i = 0; i < primitiveCount; ++i) {
      *out++ = v[i];
      *out++ = v[i + 1];
    }
    return;
  }
  const bool fan = type == gfx::PrimitiveType::TriangleFan;
  for (uint32_t i = 0; i < primitiveCount; ++i) {
    // Fan triangle i is v[0], v[i + 1], v[i + 2]; triangle 1 is v0, v2, v3.
    if (fan) {
      *out++ = v[0];
      *out++ = v[i + 1];
      *out++ = v[i + 2];
    } else if (i % 2 == 0) {
      *out++ = v[i];
      *out++ = v[i + 1];
      *out++ = v[i + 2];
    } else {
      // Odd triangles of a strip keep the winding of the first one.
      *out++ = v[i + 1];
      *out++ = v[i];
      *out++ = v[i + 2];
    }
  }
}

}  // namespace glp
