#pragma once

#include "ports/graphics_device.h"

// Row-vector matrix helpers (a vertex v is transformed as v x M), with the
// conventional results of the fixed-function pipeline's utility library.
namespace gfx {

Matrix Identity();
Matrix Translation(float x, float y, float z);
Matrix Scaling(float x, float y, float z);
// Counter-clockwise about the z axis for a right-handed view; angle in radians.
Matrix RotationZ(float angle);
// a x b: applies a first, then b.
Matrix Multiply(const Matrix& a, const Matrix& b);
// m x Translation(x, y, z) and m x Scaling(x, y, z), the same values as the
// full product at a fraction of its cost (the picture draw composes several).
Matrix PostTranslate(const Matrix& m, float x, float y, float z);
Matrix PostScale(const Matrix& m, float x, float y, float z);
// Left-handed orthographic projection of the box (left..right, bottom..top,
// zn..zf) onto x, y in -1..1 and z in 0..1.
Matrix OrthoOffCenterLH(float left, float right, float bottom, float top, float zn, float zf);

}  // namespace gfx
