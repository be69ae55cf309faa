// The renderer on its own, on the test device's GL context: what it draws
// when its buffers' storage is taken anew and when it is reused.

#include "platform/gl/batch_renderer.h"

#include "gl_test_fixture.h"
#include "platform/gl/frame_recording.h"
#include "platform/gl/render_target.h"

namespace {

// Opaque quads of one colour each, whole pixels, on a black clear.
glp::FrameRecording Quads(int count, uint8_t shade) {
  glp::FrameRecording frame;
  const glp::PixelBox whole{0, 0, GlDeviceTest::kSize, GlDeviceTest::kSize};
  frame.RecordClear(0xFF000000, whole);
  for (int i = 0; i < count; ++i) {
    const float left = static_cast<float>(i * 8);
    glp::BatchVertex* v = frame.Reserve(4);
    const float corners[4][2] = {{left, 0}, {left, 8}, {left + 8, 0}, {left + 8, 8}};
    for (int c = 0; c < 4; ++c) {
      v[c] = {corners[c][0] / 32 - 1, corners[c][1] / 32 - 1, 0, 1, {shade, 0, 0, 255}, 0, 0, {}};
    }
    glp::PipelineState state;
    state.cull = gfx::Cull::None;
    state.colorOp = gfx::TextureOp::SelectArg1;
    state.colorArg1 = gfx::TextureArg::Diffuse;
    frame.Commit(state, glp::Pattern::TriangleStrip, 2,
                 glp::ClipSpaceBounds(v, 4, GlDeviceTest::kSize, GlDeviceTest::kSize));
  }
  return frame;
}

// Red where quad i of count should be, black elsewhere, along the first row.
void ExpectQuads(const std::vector<uint32_t>& pixels, int count, uint8_t shade) {
  for (int x = 0; x < GlDeviceTest::kSize; ++x) {
    const uint32_t expected = x < count * 8 ? 0xFF000000u | uint32_t{shade} << 16 : 0xFF000000u;
    ASSERT_EQ(pixels[static_cast<size_t>(x)] | 0xFF000000u, expected) << "x " << x;
  }
}

class BatchRendererTest : public GlDeviceTest {};

TEST_F(BatchRendererTest, FramesDrawnIntoReusedOrNewStorageShowTheirOwnVertices) {
  const glp::GlApi& api = gl_->Context().Api();
  std::string error;
  std::unique_ptr<glp::RenderTarget> target =
      glp::RenderTarget::Create(api, window_, kSize, kSize, glp::PresentFit::Stretch, error);
  ASSERT_NE(target, nullptr) << error;
  target->Choose();
  std::unique_ptr<glp::BatchRenderer> renderer = glp::BatchRenderer::Create(api);
  renderer->SetTarget(target.get());
  // Fewer vertices fit the storage the frame before left; more need new
  // storage; a frame not known done leaves its storage to itself.
  const struct {
    int quads;
    uint8_t shade;
    bool doneBefore;
  } frames[] = {{6, 200, false}, {2, 150, true}, {8, 100, true}, {3, 50, false}, {5, 250, true}};
  for (const auto& f : frames) {
    if (f.doneBefore) renderer->DrawingDone();
    renderer->Draw(Quads(f.quads, f.shade));
    ExpectQuads(target->Read(), f.quads, f.shade);
  }
}

}  // namespace
