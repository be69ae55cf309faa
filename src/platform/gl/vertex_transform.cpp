#include "platform/gl/vertex_transform.h"

#include "support/matrix_math.h"

namespace glp {

gfx::Matrix ClipMatrix(const gfx::Matrix& world, const gfx::Matrix& view,
                       const gfx::Matrix& projection, int width, int height) {
  gfx::Matrix conventions = gfx::Identity();
  conventions.m[1][1] = -1.0f;
  conventions.m[2][2] = 2.0f;
  conventions.m[3][2] = -1.0f;
  // Half a pixel is one over the size in clip units, times w.
  conventions.m[3][0] = 1.0f / static_cast<float>(width);
  conventions.m[3][1] = 1.0f / static_cast<float>(height);
  return gfx::Multiply(gfx::Multiply(gfx::Multiply(world, view), projection), conventions);
}

}  // namespace glp
