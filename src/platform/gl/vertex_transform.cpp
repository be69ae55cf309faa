#include "platform/gl/vertex_transform.h"

namespace glp {

gfx::Matrix IdentityMatrix() {
  gfx::Matrix m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

gfx::Matrix Multiply(const gfx::Matrix& a, const gfx::Matrix& b) {
  gfx::Matrix r{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  }
  return r;
}

gfx::Matrix ClipMatrix(const gfx::Matrix& world, const gfx::Matrix& view,
                       const gfx::Matrix& projection) {
  gfx::Matrix conventions = IdentityMatrix();
  conventions.m[1][1] = -1.0f;
  conventions.m[2][2] = 2.0f;
  conventions.m[3][2] = -1.0f;
  return Multiply(Multiply(Multiply(world, view), projection), conventions);
}

}  // namespace glp
