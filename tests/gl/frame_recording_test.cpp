/*
 * Checks the frame recorder, which turns strip, fan and quad primitives into plain index lists,
 * stores each committed draw's vertices and state, and compares two recorded frames for the pixel
 * box that differs between them. Listed fills a buffer one slot longer than IndicesOf announces
 * and seeds it with a sentinel, so any write past the end shows up. Quad reserves four vertices,
 * fills them in clip space and then commits them with bounds from ClipSpaceBounds, so Reserve
 * comes before Commit on each draw. The tests then compare offsets, bounds and changed boxes
 * against values worked out by hand for a 128 x 64 target.
 */
#include "platform/gl/frame_recording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using glp::Pattern;

// The vertices each primitive reads, in order, as the indices name them.
std::vector<int> Listed(Pattern pattern, uint32_t primitiveCount) {
  // One index more than announced, to see that nothing is written past it.
  std::vector<uint32_t> out(glp::IndicesOf(pattern, primitiveCount) + 1, 999);
  glp::WriteIndices(pattern, primitiveCount, 0, out.data());
  EXPECT_EQ(out.back(), 999u) << "written past the announced end";
  out.pop_back();
  return {out.begin(), out.end()};
}

// One table row: the name used for the test, the pattern and primitive count given, the number of
// vertices VerticesOf must report, and the exact indices expected.
struct ListingCase {
  const char* what;
  Pattern pattern;
  uint32_t primitiveCount;
  uint32_t read;
  std::vector<int> listed;
};

// Without this, gtest would print the whole case as raw bytes in a failure message.
void PrintTo(const ListingCase& c, std::ostream* os) { *os << c.what; }

class PrimitiveListingTest : public ::testing::TestWithParam<ListingCase> {};

TEST_P(PrimitiveListingTest, ListsEveryPrimitiveOnItsOwn) {
  const ListingCase& c = GetParam();
  EXPECT_EQ(glp::VerticesOf(c.pattern, c.primitiveCount), c.read);
  EXPECT_EQ(glp::IndicesOf(c.pattern, c.primitiveCount), c.listed.size());
  EXPECT_EQ(Listed(c.pattern, c.primitiveCount), c.listed);
}

// For example, a line strip of 3 primitives reads 4 vertices and lists 6 indices, because each
// inner corner is repeated for both lines that share it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrimitiveListingTest,
    ::testing::Values(
        ListingCase{"OneLine", Pattern::LineStrip, 1, 2, {0, 1}},
        ListingCase{"LineStripSharesItsCorners", Pattern::LineStrip, 3, 4, {0, 1, 1, 2, 2, 3}},
        ListingCase{"OneTriangle", Pattern::TriangleStrip, 1, 3, {0, 1, 2}},
        // 0 1 2, then 2 1 3 (not 1 2 3), then 2 3 4, then 4 3 5.
        ListingCase{"StripKeepsTheFirstWinding",
                    Pattern::TriangleStrip,
                    4,
                    6,
                    {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}},
        ListingCase{
            "FanTurnsAboutItsFirstVertex", Pattern::TriangleFan, 3, 5, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        // Each quad is the strip of its four corners.
        ListingCase{
            "QuadsAreStripsOfTwo", Pattern::QuadList, 2, 8, {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}}),
    [](const auto& info) { return std::string(info.param.what); });

// Powers of two keep the clip-space coordinates exact.
constexpr glp::PixelBox kWhole{0, 0, 128, 64};

// A triangle strip of one quad covering pixels (x, y) to (x + 10, y + 10)
// of a 128 x 64 target, in clip space.
// Its last corner may have another texture coordinate u and red.
void Quad(glp::FrameRecording& frame, float x, float y, uint32_t texture = 1, float u = 0,
          uint8_t red = 255) {
  // The four vertices are written through this pointer and only become part of a draw at the
  // Commit below.
  glp::BatchVertex* v = frame.Reserve(4);
  const float corners[4][2] = {{x, y}, {x, y + 10}, {x + 10, y}, {x + 10, y + 10}};
  for (int i = 0; i < 4; ++i) {
    // x / 64 - 1 maps 0..128 to -1..1 and y / 32 - 1 maps 0..64 to -1..1. For example, x = 20
    // gives 0.3125 - 1 = -0.6875, which is exact in float.
    v[i] = {corners[i][0] / 64 - 1, corners[i][1] / 32 - 1, 0, 1, {255, 255, 255, 255}, 0, 0, {}};
  }
  // Only the last corner is changed, so a frame built this way differs from the default in one
  // vertex only.
  v[3].u = u;
  v[3].rgba[0] = red;
  glp::PipelineState state;
  state.texture = texture;
  // Two strip triangles use the four corners, and the bounds are taken in pixels of the whole
  // target.
  frame.Commit(state, Pattern::TriangleStrip, 2,
               glp::ClipSpaceBounds(v, 4, kWhole.right, kWhole.bottom));
}

TEST(FrameRecording, DrawsGetTheirIndicesAfterTheVerticesBeforeThem) {
  glp::FrameRecording frame;
  Quad(frame, 0, 0);
  Quad(frame, 20, 20);
  ASSERT_EQ(frame.Draws().size(), 2u);
  const glp::RecordedDraw& second = frame.Draws()[1];
  // The first quad used vertices 0 to 3 and indices 0 to 5, so the second one starts at vertex 4
  // and index 6.
  EXPECT_EQ(second.firstVertex, 4u);
  EXPECT_EQ(second.firstIndex, 6u);
  // Stored indices are absolute: the strip's 0 1 2 2 1 3 plus the draw's first vertex, 4.
  EXPECT_EQ(std::vector<uint32_t>(frame.Indices().begin() + 6, frame.Indices().end()),
            (std::vector<uint32_t>{4, 5, 6, 6, 5, 7}));
  EXPECT_EQ(frame.Draws()[0].state, second.state) << "one state for a run of equal ones";
}

// Two draws remain, the clear and the later quad. The earlier quad's four vertices are dropped, so
// the later quad starts again at vertex 0.
TEST(FrameRecording, AClearHidesWhatCameBefore) {
  glp::FrameRecording frame;
  Quad(frame, 0, 0);
  frame.RecordClear(0xFF112233, kWhole);
  Quad(frame, 20, 20);
  ASSERT_EQ(frame.Draws().size(), 2u);
  EXPECT_EQ(frame.Draws()[0].kind, glp::RecordedDraw::Kind::Clear);
  EXPECT_EQ(frame.Draws()[1].firstVertex, 0u);
  EXPECT_EQ(frame.VertexCount(), 4u);
}

TEST(FrameRecording, BoundsCoverThePixelsWithAMarginAndStayInTheTarget) {
  glp::FrameRecording frame;
  Quad(frame, 20, 30);
  // The quad covers pixels 20 to 30 and 30 to 40, and the box adds one pixel on each side: 19, 29,
  // 31, 41.
  EXPECT_EQ(frame.Draws()[0].bounds, (glp::PixelBox{19, 29, 31, 41}));
  // A vertex with w = -1 cannot be projected, so the box falls back to the whole target.
  const glp::BatchVertex behind[3] = {{0, 0, 0, 1, {}, 0, 0, {}}, {1, 1, 0, -1, {}, 0, 0, {}}, {}};
  EXPECT_EQ(glp::ClipSpaceBounds(behind, 3, 128, 64), kWhole);
  // Both vertices lie beyond x = 1 in clip space, so nothing is on screen and the box is empty.
  const glp::BatchVertex outside[2] = {{2, 2, 0, 1, {}, 0, 0, {}}, {3, 5, 0, 1, {}, 0, 0, {}}};
  EXPECT_TRUE(glp::ClipSpaceBounds(outside, 2, 128, 64).Empty());
}

TEST(FrameRecording, ChangedBoxHoldsWhatMovedBetweenTheCommonBeginningAndEnd) {
  glp::FrameRecording before;
  glp::FrameRecording after;
  for (glp::FrameRecording* frame : {&before, &after}) {
    frame->RecordClear(0xFF000000, kWhole);
    Quad(*frame, 0, 0);
  }
  Quad(before, 40, 40);
  Quad(after, 44, 40);
  for (glp::FrameRecording* frame : {&before, &after}) Quad(*frame, 80, 50);
  // Only the middle quad differs. Its old box is 39..51 x 39..51 and its new one 43..55 x 39..51,
  // and their union is 39, 39, 55, 51.
  EXPECT_EQ(glp::ChangedBox(before, after), (glp::PixelBox{39, 39, 55, 51}));
  EXPECT_TRUE(glp::ChangedBox(before, before).Empty());

  glp::FrameRecording retextured;
  retextured.RecordClear(0xFF000000, kWhole);
  Quad(retextured, 0, 0, 2);
  Quad(retextured, 40, 40);
  Quad(retextured, 80, 50);
  // A new texture on the first quad marks only that quad. Its left and top margin of -1 is clamped
  // to 0, giving 0, 0, 11, 11.
  EXPECT_EQ(glp::ChangedBox(before, retextured), (glp::PixelBox{0, 0, 11, 11}));

  glp::FrameRecording recoloured;
  recoloured.RecordClear(0xFF000001, kWhole);
  // A different clear colour repaints every pixel, so the box is the whole target.
  EXPECT_EQ(glp::ChangedBox(before, recoloured), kWhole);
}

TEST(FrameRecording, AFrameKeptWithoutItsVerticesStillTellsTheSmallestChange) {
  auto frame = [](float u, uint8_t red) {
    glp::FrameRecording f;
    f.RecordClear(0xFF000000, kWhole);
    Quad(f, 0, 0);
    Quad(f, 40, 40, 1, u, red);
    return f;
  };
  const glp::FrameRecording before = frame(0, 255);
  glp::FrameRecording kept;
  // The copy keeps the draws but no vertices, as the next check shows.
  kept.KeepDrawsOf(before);
  EXPECT_EQ(kept.VertexCount(), 0u);
  EXPECT_TRUE(glp::ChangedBox(kept, frame(0, 255)).Empty());
  const glp::PixelBox second{39, 39, 51, 51};
  // Even a change of one float step in u, or of one step in red, is still traced to the second
  // quad alone, without the vertex data itself.
  EXPECT_EQ(glp::ChangedBox(kept, frame(std::nextafter(0.0f, 1.0f), 255)), second);
  EXPECT_EQ(glp::ChangedBox(kept, frame(0, 254)), second);
}

}  // namespace
