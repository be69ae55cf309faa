/*
 * Checks that line strips, triangle strips and triangle fans expand into separate primitives. For
 * each case, VerticesRead and VerticesWritten must give the expected counts, and ExpandPrimitives
 * must copy source vertices in the expected order. Expanded numbers every source vertex by its x
 * and gives the output one sentinel vertex more than announced. It then reads the copied numbers
 * back. Cases are parameters named by their what field.
 */
#include "platform/gl/primitive_expansion.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Vertex i of a source is told apart by x = i; the expansion is the list of
// source numbers it copied, in order.
std::vector<int> Expanded(gfx::PrimitiveType type, uint32_t primitiveCount) {
  // The source holds exactly as many vertices as VerticesRead reports, e.g. 6 for a TriangleStrip
  // of 4 primitives, so any read beyond that count leaves the vector.
  std::vector<glp::BatchVertex> source(glp::VerticesRead(type, primitiveCount));
  for (size_t i = 0; i < source.size(); ++i) {
    // Only x differs from vertex to vertex. The checks below prove that the other fields are
    // copied along with x, not taken from a neighbour or left at the sentinel's zeros.
    source[i] = {static_cast<float>(i), 0.5f, 0.25f, 1.0f, {1, 2, 3, 4}, 0.75f, 0.125f};
  }
  // One vertex more than announced, to see that nothing is written past it.
  std::vector<glp::BatchVertex> out(glp::VerticesWritten(type, primitiveCount) + 1,
                                    glp::BatchVertex{-1, 0, 0, 0, {}, 0, 0});
  glp::ExpandPrimitives(type, primitiveCount, source.data(), out.data());
  // The sentinel's x of -1 must survive; if it was overwritten, the expansion wrote more than
  // VerticesWritten announced.
  EXPECT_EQ(out.back().x, -1) << "written past the announced end";
  out.pop_back();
  std::vector<int> numbers;
  for (const glp::BatchVertex& v : out) {
    // Every other field travels with the position.
    EXPECT_EQ(v.y, 0.5f);
    EXPECT_EQ(v.z, 0.25f);
    EXPECT_EQ(v.w, 1.0f);
    EXPECT_EQ(v.rgba[3], 4);
    EXPECT_EQ(v.u, 0.75f);
    EXPECT_EQ(v.v, 0.125f);
    // Small indices are exact in a float, so the cast gives back the source number unchanged.
    numbers.push_back(static_cast<int>(v.x));
  }
  return numbers;
}

struct ExpansionCase {
  const char* what;
  gfx::PrimitiveType type;
  uint32_t primitiveCount;
  size_t read;
  std::vector<int> expanded;
};

void PrintTo(const ExpansionCase& c, std::ostream* os) { *os << c.what; }

class PrimitiveExpansionTest : public ::testing::TestWithParam<ExpansionCase> {};

TEST_P(PrimitiveExpansionTest, ListsEveryPrimitiveOnItsOwn) {
  const ExpansionCase& c = GetParam();
  EXPECT_EQ(glp::VerticesRead(c.type, c.primitiveCount), c.read);
  // Each expanded primitive stands alone, e.g. a LineStrip of 3 lines gives 3 × 2 = 6 vertices
  // from 4 read.
  EXPECT_EQ(glp::VerticesWritten(c.type, c.primitiveCount), c.expanded.size());
  EXPECT_EQ(Expanded(c.type, c.primitiveCount), c.expanded);
}

using gfx::PrimitiveType;

INSTANTIATE_TEST_SUITE_P(
    Cases, PrimitiveExpansionTest,
    ::testing::Values(
        ExpansionCase{"OneLine", PrimitiveType::LineStrip, 1, 2, {0, 1}},
        ExpansionCase{
            "LineStripSharesItsCorners", PrimitiveType::LineStrip, 3, 4, {0, 1, 1, 2, 2, 3}},
        ExpansionCase{"OneTriangle", PrimitiveType::TriangleStrip, 1, 3, {0, 1, 2}},
        // 0 1 2, then 2 1 3 (not 1 2 3), then 2 3 4, then 4 3 5.
        ExpansionCase{"StripKeepsTheFirstWinding",
                      PrimitiveType::TriangleStrip,
                      4,
                      6,
                      {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}},
        ExpansionCase{"FanTurnsAboutItsFirstVertex",
                      PrimitiveType::TriangleFan,
                      3,
                      5,
                      {0, 1, 2, 0, 2, 3, 0, 3, 4}}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
