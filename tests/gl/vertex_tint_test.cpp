/*
 * Tests how a one-colour picture's pipeline state is turned into a plain textured state plus a
 * per-vertex colour. AsVertexTint must recognise only the exact pattern of the texture factor
 * added to the empty Temp register. WithoutUnusedFactor drops a factor no stage reads, so such
 * states compare equal. WriteTint stamps the colour onto a given number of vertices.
 */
#include "platform/gl/vertex_tint.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using gfx::TextureArg;
using gfx::TextureOp;
using glp::PipelineState;

// A picture's state as the engine leaves it: texel times diffuse colour.
PipelineState Plain() {
  PipelineState state;
  state.texture = 7;
  state.colorOp = TextureOp::Modulate;
  state.colorArg1 = TextureArg::Texture;
  state.colorArg2 = TextureArg::Diffuse;
  state.alphaOp = TextureOp::Modulate;
  state.blend = true;
  state.srcBlend = gfx::Blend::SrcAlpha;
  state.destBlend = gfx::Blend::InvSrcAlpha;
  return state;
}

// The engine's one-colour picture: the factor added to the empty register.
PipelineState Tinted(uint32_t factor) {
  PipelineState state = Plain();
  state.colorOp = TextureOp::Add;
  state.colorArg1 = TextureArg::Temp;
  state.colorArg2 = TextureArg::TFactor;
  state.textureFactor = factor;
  return state;
}

TEST(VertexTint, AOneColourPictureRecordsAsAPlainOneWithItsColour) {
  // The factors cover a zero alpha, a full alpha and full white with a small alpha; the whole
  // 32-bit factor, top byte included, must come back as the colour.
  for (const uint32_t factor : {0x00804020u, 0xFF000000u, 0x12FFFFFFu}) {
    const std::optional<glp::VertexTint> tint = glp::AsVertexTint(Tinted(factor));
    ASSERT_TRUE(tint.has_value());
    EXPECT_TRUE(tint->state == Plain()) << std::hex << factor;
    EXPECT_EQ(tint->color, factor);
  }
  PipelineState swapped = Tinted(0x00102030);
  // Add commutes, so TFactor plus Temp must be recognised just as Temp plus TFactor is.
  std::swap(swapped.colorArg1, swapped.colorArg2);
  EXPECT_TRUE(glp::AsVertexTint(swapped).has_value());
}

TEST(VertexTint, OtherStagesStayAsTheyAre) {
  struct Case {
    std::string what;
    std::function<void(PipelineState&)> change;
  };
  const Case cases[] = {
      {"a plain picture", [](PipelineState& s) { s = Plain(); }},
      {"the factor added to the texel",
       [](PipelineState& s) { s.colorArg1 = TextureArg::Texture; }},
      {"the factor added to the diffuse colour",
       [](PipelineState& s) { s.colorArg1 = TextureArg::Diffuse; }},
      {"the factor modulated", [](PipelineState& s) { s.colorOp = TextureOp::Modulate; }},
      {"an alpha stage that needs the factor",
       [](PipelineState& s) { s.alphaArg2 = TextureArg::TFactor; }},
  };
  for (const Case& c : cases) {
    PipelineState state = Tinted(0x00804020);
    // Each change is applied to a tinted state; the first replaces it outright with the plain one.
    c.change(state);
    EXPECT_FALSE(glp::AsVertexTint(state).has_value()) << c.what;
  }
}

TEST(VertexTint, AFactorNoStageReadsDoesNotTellStatesApart) {
  PipelineState plain = Plain();
  plain.textureFactor = 0x00804020;  // left by an earlier tinted picture
  // No stage reads the leftover factor, so it is dropped and the state equals Plain().
  EXPECT_TRUE(glp::WithoutUnusedFactor(plain) == Plain());
  PipelineState reads = Plain();
  reads.alphaArg1 = TextureArg::TFactor;
  reads.textureFactor = 0x00804020;
  // Here the alpha stage reads TFactor, so the factor is kept.
  EXPECT_EQ(glp::WithoutUnusedFactor(reads).textureFactor, 0x00804020u);
}

TEST(VertexTint, MarksEveryVertexWithTheColour) {
  glp::BatchVertex vertices[3] = {};
  // For 0xAA123456, each vertex gets 0x12, 0x34, 0x56 and an alpha of 0xFF; the factor's own 0xAA
  // byte does not reach the vertex.
  glp::WriteTint(0xAA123456, vertices, 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(vertices[i].tint[0], 0x12);
    EXPECT_EQ(vertices[i].tint[1], 0x34);
    EXPECT_EQ(vertices[i].tint[2], 0x56);
    EXPECT_EQ(vertices[i].tint[3], 0xFF);
  }
  // The count is 2, so the third vertex keeps its zero-initialised alpha.
  EXPECT_EQ(vertices[2].tint[3], 0) << "only the vertices asked for";
}

}  // namespace
