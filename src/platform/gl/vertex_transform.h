#pragma once

#include "platform/gl/pipeline_state.h"
#include "render/graphics_device.h"

namespace glp {

// The fixed-function position pipeline folded into one matrix: world and
// view as affine transforms (their last column is not used, as on the
// reference pipeline, so a world matrix with 0 in its corner still keeps
// w = 1), then the projection, then the reference rasteriser's conventions
// mapped onto GL's: depth from [0, w] to [-w, w], and half a pixel of shift
// because the reference samples pixels at integer coordinates where GL
// samples at their centres.
gfx::Matrix ClipMatrix(const gfx::Matrix& world, const gfx::Matrix& view,
                       const gfx::Matrix& projection, int targetWidth, int targetHeight);

gfx::Matrix Multiply(const gfx::Matrix& a, const gfx::Matrix& b);
gfx::Matrix IdentityMatrix();

// One vertex into the batch format; unlit colours keep their diffuse value,
// lit ones (lighting on, and no lights exist) keep only its alpha.
inline void TransformVertex(const gfx::Matrix& m, const gfx::Vertex& in, bool lit,
                            BatchVertex& out) {
  out.x = in.x * m.m[0][0] + in.y * m.m[1][0] + in.z * m.m[2][0] + m.m[3][0];
  out.y = in.x * m.m[0][1] + in.y * m.m[1][1] + in.z * m.m[2][1] + m.m[3][1];
  out.z = in.x * m.m[0][2] + in.y * m.m[1][2] + in.z * m.m[2][2] + m.m[3][2];
  out.w = in.x * m.m[0][3] + in.y * m.m[1][3] + in.z * m.m[2][3] + m.m[3][3];
  const uint32_t d = in.diffuse;
  const uint32_t rgbMask = lit ? 0u : 0xFFu;
  out.rgba[0] = static_cast<uint8_t>((d >> 16) & rgbMask);
  out.rgba[1] = static_cast<uint8_t>((d >> 8) & rgbMask);
  out.rgba[2] = static_cast<uint8_t>(d & rgbMask);
  out.rgba[3] = static_cast<uint8_t>(d >> 24);
  out.u = in.u;
  out.v = in.v;
}

}  // namespace glp
