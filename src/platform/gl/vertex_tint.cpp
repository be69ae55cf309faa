#include "platform/gl/vertex_tint.h"

namespace glp {

namespace {

bool UsesFactor(gfx::TextureArg argument) { return argument == gfx::TextureArg::TFactor; }

}  // namespace

std::optional<VertexTint> AsVertexTint(const PipelineState& state) {
  using gfx::TextureArg;
  const bool factorOverNothing =
      state.colorOp == gfx::TextureOp::Add &&
      ((state.colorArg1 == TextureArg::Temp && state.colorArg2 == TextureArg::TFactor) ||
       (state.colorArg1 == TextureArg::TFactor && state.colorArg2 == TextureArg::Temp));
  // The alpha stage stays as it is; it must not need the factor, which the
  // recorded state drops so that every tint records the same state.
  if (!factorOverNothing || UsesFactor(state.alphaArg1) || UsesFactor(state.alphaArg2)) {
    return std::nullopt;
  }
  VertexTint tint{state, state.textureFactor};
  tint.state.colorOp = gfx::TextureOp::Modulate;
  tint.state.colorArg1 = TextureArg::Texture;
  tint.state.colorArg2 = TextureArg::Diffuse;
  tint.state.textureFactor = PipelineState{}.textureFactor;
  return tint;
}

PipelineState WithoutUnusedFactor(const PipelineState& state) {
  if (UsesFactor(state.colorArg1) || UsesFactor(state.colorArg2) || UsesFactor(state.alphaArg1) ||
      UsesFactor(state.alphaArg2)) {
    return state;
  }
  PipelineState without = state;
  without.textureFactor = PipelineState{}.textureFactor;
  return without;
}

void WriteTint(uint32_t color, BatchVertex* vertices, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    SetRgba(vertices[i].tint, color);
    vertices[i].tint[3] = 0xFF;  // tinted
  }
}

}  // namespace glp
