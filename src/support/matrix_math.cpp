/*
 * Builds and combines 4x4 row-vector transform matrices. The translation sits in row 3, so a
 * vertex taken as a row picks it up through its w of 1. Multiply forms a x b as rows times
 * columns. The Post helpers apply a translation or scaling on the right without a full product.
 */
#include "support/matrix_math.h"

#include <cmath>

namespace gfx {

Matrix Identity() {
  Matrix r{};
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
  return r;
}

Matrix Translation(float x, float y, float z) {
  Matrix r = Identity();
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

Matrix Scaling(float x, float y, float z) {
  Matrix r{};
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  r.m[3][3] = 1.0f;
  return r;
}

Matrix RotationZ(float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  Matrix r = Identity();
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
      r.m[i][j] = sum;
    }
  }
  return r;
}

Matrix PostTranslate(const Matrix& m, float x, float y, float z) {
  Matrix r = m;
  for (int i = 0; i < 4; ++i) {
    // Right-multiplying by a translation adds each row's w entry, times the offset, to that row's
    // x, y and z entries. When column 3 is (0,0,0,1), only row 3 changes.
    r.m[i][0] += m.m[i][3] * x;
    r.m[i][1] += m.m[i][3] * y;
    r.m[i][2] += m.m[i][3] * z;
  }
  return r;
}

Matrix PostScale(const Matrix& m, float x, float y, float z) {
  Matrix r = m;
  for (int i = 0; i < 4; ++i) {
    // Right-multiplying by a scaling scales columns 0 to 2 and leaves column 3 as it was.
    r.m[i][0] *= x;
    r.m[i][1] *= y;
    r.m[i][2] *= z;
  }
  return r;
}

Matrix OrthoOffCenterLH(float left, float right, float bottom, float top, float zn, float zf) {
  Matrix r{};
  r.m[0][0] = 2.0f / (right - left);
  r.m[1][1] = 2.0f / (top - bottom);
  r.m[2][2] = 1.0f / (zf - zn);
  // Maps left to -1 and right to 1. With left 0 and right 800, x = 0 gives 0 * 2/800 + (800 /
  // -800) = -1, and x = 800 gives 2 - 1 = 1.
  r.m[3][0] = (left + right) / (left - right);
  r.m[3][1] = (top + bottom) / (bottom - top);
  r.m[3][2] = zn / (zn - zf);
  r.m[3][3] = 1.0f;
  return r;
}

}  // namespace gfx
