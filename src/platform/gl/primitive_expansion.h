#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gl/pipeline_state.h"
#include "ports/graphics_device.h"

namespace glp {

// Strips and fans become the plain lists the batch accumulates, so that
// consecutive draws of any kind share one buffer and one call. For the
// three kinds the device draws: a line strip of n lines reads n + 1
// vertices and gives 2n, the two ends of each line; a triangle strip or fan
// of n triangles reads n + 2 and gives 3n. Odd triangles of a strip swap
// their first two corners so that every triangle keeps the winding of the
// first, which culling looks at; the triangles of a fan all start at its
// first vertex.
uint64_t VerticesRead(gfx::PrimitiveType type, uint32_t primitiveCount);
size_t VerticesWritten(gfx::PrimitiveType type, uint32_t primitiveCount);
// source holds VerticesRead vertices and out has room for VerticesWritten.
void ExpandPrimitives(gfx::PrimitiveType type, uint32_t primitiveCount, const BatchVertex* source,
                      BatchVertex* out);

}  // namespace glp
