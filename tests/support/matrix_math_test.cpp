/*
 * Checks the gfx matrix helpers by pushing row vectors through them with a local helper, so each
 * expectation reads as where a point ends up. The cases fix the row-vector convention: translation
 * sits in row 3, Multiply(a, b) applies a before b, and the PostTranslate and PostScale shortcuts
 * must equal the full product exactly.
 */
#include "support/matrix_math.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace {

using Vec4 = std::array<float, 4>;

// Row vector times matrix: out[c] sums v[r] * m[r][c], so a point with w 1 picks up row 3 of a
// translation in full.
Vec4 Apply(const Vec4& v, const gfx::Matrix& m) {
  Vec4 out{};
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) out[c] += v[r] * m.m[r][c];
  }
  return out;
}

void ExpectVec(const Vec4& actual, const Vec4& expected) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6f) << "component " << i;
}

TEST(MatrixMath, IdentityTranslationAndScaling) {
  ExpectVec(Apply({3, 4, 5, 1}, gfx::Identity()), {3, 4, 5, 1});
  ExpectVec(Apply({3, 4, 5, 1}, gfx::Translation(10, 20, 30)), {13, 24, 35, 1});
  // A w of 0 multiplies row 3 by zero, so a direction is never moved.
  ExpectVec(Apply({3, 4, 5, 0}, gfx::Translation(10, 20, 30)), {3, 4, 5, 0});  // a direction
  ExpectVec(Apply({3, 4, 5, 1}, gfx::Scaling(2, -1, 0)), {6, -4, 0, 1});
}

TEST(MatrixMath, RotationZTurnsXTowardsY) {
  const gfx::Matrix r = gfx::RotationZ(std::numbers::pi_v<float> / 2);
  ExpectVec(Apply({1, 0, 0, 1}, r), {0, 1, 0, 1});
  ExpectVec(Apply({0, 1, 0, 1}, r), {-1, 0, 0, 1});
  EXPECT_FLOAT_EQ(gfx::RotationZ(0.5f).m[0][1], std::sin(0.5f));
  EXPECT_FLOAT_EQ(gfx::RotationZ(0.5f).m[1][0], -std::sin(0.5f));
}

TEST(MatrixMath, MultiplyAppliesTheLeftMatrixFirst) {
  // (1,1) is translated to (2,1) first and then scaled to (20,10); the swapped order below scales
  // to (10,10) and then moves to (11,10).
  const gfx::Matrix m = gfx::Multiply(gfx::Translation(1, 0, 0), gfx::Scaling(10, 10, 1));
  ExpectVec(Apply({1, 1, 0, 1}, m), {20, 10, 0, 1});
  const gfx::Matrix n = gfx::Multiply(gfx::Scaling(10, 10, 1), gfx::Translation(1, 0, 0));
  ExpectVec(Apply({1, 1, 0, 1}, n), {11, 10, 0, 1});
}

TEST(MatrixMath, PostTranslateAndPostScaleEqualTheFullProduct) {
  const gfx::Matrix base = gfx::Multiply(
      gfx::Multiply(gfx::Translation(-32, -16, 0), gfx::RotationZ(0.7f)), gfx::Scaling(1.5f, 2, 0));
  // Identity and a pure rotation join the mixed product, so the shortcuts must agree with Multiply
  // whatever the matrix holds.
  for (const gfx::Matrix& m : {base, gfx::Identity(), gfx::RotationZ(2.0f)}) {
    const gfx::Matrix t1 = gfx::PostTranslate(m, 3.25f, -7.5f, 0.5f);
    const gfx::Matrix t2 = gfx::Multiply(m, gfx::Translation(3.25f, -7.5f, 0.5f));
    const gfx::Matrix s1 = gfx::PostScale(m, 1.25f, 0.75f, 0);
    const gfx::Matrix s2 = gfx::Multiply(m, gfx::Scaling(1.25f, 0.75f, 0));
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(t1.m[r][c], t2.m[r][c]) << r << c;
        EXPECT_EQ(s1.m[r][c], s2.m[r][c]) << r << c;
      }
    }
  }
}

TEST(MatrixMath, OrthoOffCenterMapsTheLogicalScreenToClipSpace) {
  // Bottom 600 and top 0 flip y, so screen y 0 lands at clip +1; z from -1 to 1 maps to 0 to 1
  // through m[2][2] and m[3][2], both 0.5.
  const gfx::Matrix p = gfx::OrthoOffCenterLH(0, 800, 600, 0, -1, 1);
  ExpectVec(Apply({0, 0, -1, 1}, p), {-1, 1, 0, 1});
  ExpectVec(Apply({800, 600, 1, 1}, p), {1, -1, 1, 1});
  ExpectVec(Apply({400, 300, 0, 1}, p), {0, 0, 0.5f, 1});
  EXPECT_FLOAT_EQ(p.m[0][0], 2.0f / 800);
  EXPECT_FLOAT_EQ(p.m[1][1], -2.0f / 600);
  EXPECT_FLOAT_EQ(p.m[2][2], 0.5f);
  EXPECT_FLOAT_EQ(p.m[3][2], 0.5f);
}

}  // namespace
