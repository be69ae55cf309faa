#pragma once

#include "platform/gl/pipeline_state.h"
#include "ports/graphics_device.h"

namespace glp {

// The fixed-function position pipeline folded into one matrix: world x view
// x projection, then depth from the reference's [0, w] to GL's [-w, w], y
// turned over so that the back buffer's first GL row is its top row, and
// half a pixel right and down for a target of that size.
//
// The reference rasteriser has its pixel centres at integer coordinates,
// GL at half-integer ones: moved by half a pixel, every triangle and line
// covers the pixels it covered there, and samples its texture at the same
// coordinates (a picture inset by half a pixel covers X + 1 to X + W - 1 and
// samples its texels at their edges). With rows in that order GL's rule for
// edges through pixel centres (they belong to the pixel on their left and
// lower side in GL terms) is the reference's top-left rule.
gfx::Matrix ClipMatrix(const gfx::Matrix& world, const gfx::Matrix& view,
                       const gfx::Matrix& projection, int width, int height);

// One vertex into the batch format; unlit colours keep their diffuse value,
// lit ones (lighting on, and no lights exist) keep only its alpha.
inline void TransformVertex(const gfx::Matrix& m, const gfx::Vertex& in, bool lit,
                            BatchVertex& out) {
  out.x = in.x * m.m[0][0] + in.y * m.m[1][0] + in.z * m.m[2][0] + m.m[3][0];
  out.y = in.x * m.m[0][1] + in.y * m.m[1][1] + in.z * m.m[2][1] + m.m[3][1];
  out.z = in.x * m.m[0][2] + in.y * m.m[1][2] + in.z * m.m[2][2] + m.m[3][2];
  out.w = in.x * m.m[0][3] + in.y * m.m[1][3] + in.z * m.m[2][3] + m.m[3][3];
  SetRgba(out.rgba, lit ? in.diffuse & 0xFF000000u : in.diffuse);
  out.u = in.u;
  out.v = in.v;
}

}  // namespace glp
