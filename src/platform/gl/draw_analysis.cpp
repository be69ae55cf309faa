#include "platform/gl/draw_analysis.h"

#include <cmath>

namespace glp {

namespace {

using gfx::TextureArg;
using gfx::TextureOp;

// A colour channel 0..255 as the fragment stage computes it, or nothing
// where the result is not known exactly.
using Channel = std::optional<int>;

// Channels in the vertex order: red, green, blue, alpha.
Channel ArgumentOf(TextureArg argument, int channel, const PipelineState& state,
                   const uint8_t* diffuse) {
  switch (argument) {
    case TextureArg::Diffuse:
    case TextureArg::Current:
      return diffuse[channel];
    case TextureArg::Texture:
      // The texel is known only where no texture is bound: opaque white.
      if (state.texture == 0) return 255;
      return std::nullopt;
    case TextureArg::TFactor: {
      constexpr int kShift[4] = {16, 8, 0, 24};
      return static_cast<int>((state.textureFactor >> kShift[channel]) & 0xFF);
    }
    case TextureArg::Temp:
      return 0;
  }
  return std::nullopt;
}

// Only the cases the shader's float arithmetic computes without rounding.
Channel Combine(TextureOp op, Channel a, Channel b, int diffuse) {
  switch (op) {
    case TextureOp::Disable:
      return diffuse;
    case TextureOp::SelectArg1:
      return a;
    case TextureOp::SelectArg2:
      return b;
    case TextureOp::Modulate:
      if (a == 255) return b;
      if (b == 255) return a;
      if (a == 0 || b == 0) return 0;
      return std::nullopt;
    case TextureOp::Add:
      if (a == 0) return b;
      if (b == 0) return a;
      if (a && b && *a + *b >= 256) return 255;
      return std::nullopt;
  }
  return std::nullopt;
}

bool SameColour(const BatchVertex* vertices, uint32_t count) {
  for (uint32_t i = 1; i < count; ++i) {
    for (int c = 0; c < 4; ++c) {
      if (vertices[i].rgba[c] != vertices[0].rgba[c]) return false;
    }
  }
  return true;
}

// Whether the two triangles of the quad cover every pixel centre of the
// target: its corners are those of one upright rectangle around the whole
// target and the triangles meet along a diagonal. Edges through pixel
// centres take the centre for their left and top sides, where the
// rasteriser snaps positions to 1/256 of a pixel.
bool CoversTarget(Pattern pattern, const BatchVertex* v, int width, int height) {
  float x[4];
  float y[4];
  for (int i = 0; i < 4; ++i) {
    if (v[i].w != 1.0f || !(v[i].z >= -1.0f && v[i].z <= 1.0f)) return false;
    x[i] = (v[i].x + 1.0f) * static_cast<float>(width) / 2;
    y[i] = (v[i].y + 1.0f) * static_cast<float>(height) / 2;
  }
  const float left = std::fmin(std::fmin(x[0], x[1]), std::fmin(x[2], x[3]));
  const float right = std::fmax(std::fmax(x[0], x[1]), std::fmax(x[2], x[3]));
  const float top = std::fmin(std::fmin(y[0], y[1]), std::fmin(y[2], y[3]));
  const float bottom = std::fmax(std::fmax(y[0], y[1]), std::fmax(y[2], y[3]));
  int corners = 0;
  for (int i = 0; i < 4; ++i) {
    if ((x[i] != left && x[i] != right) || (y[i] != top && y[i] != bottom)) return false;
    corners |= 1 << ((x[i] == right ? 1 : 0) + (y[i] == bottom ? 2 : 0));
  }
  if (corners != 0xF) return false;
  const int a = pattern == Pattern::TriangleFan ? 0 : 1;
  const int b = 2;
  if (x[a] == x[b] || y[a] == y[b]) return false;  // the shared edge is a side
  constexpr float kSnap = 1.0f / 1024;
  constexpr float kBeyond = 1.0f / 256;
  return left <= 0.5f + kSnap && top <= 0.5f + kSnap &&
         right >= static_cast<float>(width) - 0.5f + kBeyond &&
         bottom >= static_cast<float>(height) - 0.5f + kBeyond;
}

bool AllAlphaOpaque(const BatchVertex* vertices, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (vertices[i].rgba[3] != 255) return false;
  }
  return true;
}

}  // namespace

std::optional<uint32_t> WholeTargetFill(const PipelineState& state, Pattern pattern,
                                        uint32_t primitiveCount, const BatchVertex* vertices,
                                        int width, int height) {
  const bool quad = ((pattern == Pattern::TriangleStrip || pattern == Pattern::TriangleFan) &&
                     primitiveCount == 2) ||
                    (pattern == Pattern::QuadList && primitiveCount == 1);
  if (!quad || state.cull != gfx::Cull::None || !SameColour(vertices, 4)) return std::nullopt;
  const bool writes =
      !state.blend || (state.srcBlend == gfx::Blend::One && state.destBlend == gfx::Blend::Zero);
  const bool coversWhenOpaque = state.blend && state.srcBlend == gfx::Blend::SrcAlpha &&
                                state.destBlend == gfx::Blend::InvSrcAlpha;
  if (!writes && !coversWhenOpaque) return std::nullopt;

  const uint8_t* diffuse = vertices[0].rgba;
  Channel out[4];
  for (int c = 0; c < 4; ++c) {
    const bool alpha = c == 3;
    if (state.colorOp == TextureOp::Disable) {
      out[c] = diffuse[c];  // the stage passes the diffuse colour whole
      continue;
    }
    const TextureOp op = alpha ? state.alphaOp : state.colorOp;
    out[c] = Combine(op, ArgumentOf(alpha ? state.alphaArg1 : state.colorArg1, c, state, diffuse),
                     ArgumentOf(alpha ? state.alphaArg2 : state.colorArg2, c, state, diffuse),
                     diffuse[c]);
    if (!out[c]) return std::nullopt;
  }
  if (*out[3] != 255 || !CoversTarget(pattern, vertices, width, height)) return std::nullopt;
  return 0xFF000000u | static_cast<uint32_t>(*out[0]) << 16 | static_cast<uint32_t>(*out[1]) << 8 |
         static_cast<uint32_t>(*out[2]);
}

std::optional<PixelBox> SampledTexels(const PipelineState& state, const BatchVertex* vertices,
                                      uint32_t count, int textureWidth, int textureHeight) {
  using gfx::TextureFilter;
  const auto filters = {state.magFilter, state.minFilter};
  bool linear = false;
  for (TextureFilter filter : filters) {
    // An anisotropic footprint reaches along the slant: no bound here.
    if (filter == TextureFilter::Anisotropic) return std::nullopt;
    linear = linear || filter == TextureFilter::Linear;
  }
  float uMin = INFINITY, uMax = -INFINITY, vMin = INFINITY, vMax = -INFINITY;
  for (uint32_t i = 0; i < count; ++i) {
    uMin = std::fmin(uMin, vertices[i].u);
    uMax = std::fmax(uMax, vertices[i].u);
    vMin = std::fmin(vMin, vertices[i].v);
    vMax = std::fmax(vMax, vertices[i].v);
  }
  if (!std::isfinite(uMin) || !std::isfinite(uMax) || !std::isfinite(vMin) ||
      !std::isfinite(vMax)) {
    return std::nullopt;
  }
  // Samples are interpolated between the corners' coordinates; a margin
  // covers the rounding of that. Linear filtering also reads the neighbour
  // beyond each sample's nearest texel centre.
  constexpr float kMargin = 1.0f / 64;
  const float reach = linear ? 0.5f : 0.0f;
  const auto first = [&](float value, int size) {
    return std::floor(value * static_cast<float>(size) - reach - kMargin);
  };
  const auto last = [&](float value, int size) {
    return std::floor(value * static_cast<float>(size) - reach + kMargin) + (linear ? 1.0f : 0.0f);
  };
  const float left = first(uMin, textureWidth);
  const float top = first(vMin, textureHeight);
  const float right = last(uMax, textureWidth);
  const float bottom = last(vMax, textureHeight);
  if (left < 0 || top < 0 || right >= static_cast<float>(textureWidth) ||
      bottom >= static_cast<float>(textureHeight)) {
    return std::nullopt;
  }
  return PixelBox{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right) + 1,
                  static_cast<int>(bottom) + 1};
}

bool OutputOpaque(const PipelineState& state, const BatchVertex* vertices, uint32_t count,
                  bool texelsOpaque) {
  const auto opaque = [&](TextureArg argument) {
    switch (argument) {
      case TextureArg::Diffuse:
      case TextureArg::Current:
        return AllAlphaOpaque(vertices, count);
      case TextureArg::Texture:
        return state.texture == 0 || texelsOpaque;
      case TextureArg::TFactor:
        return (state.textureFactor >> 24) == 0xFF;
      case TextureArg::Temp:
        return false;
    }
    return false;
  };
  if (state.colorOp == TextureOp::Disable) return AllAlphaOpaque(vertices, count);
  switch (state.alphaOp) {
    case TextureOp::Disable:
      return AllAlphaOpaque(vertices, count);
    case TextureOp::SelectArg1:
      return opaque(state.alphaArg1);
    case TextureOp::SelectArg2:
      return opaque(state.alphaArg2);
    case TextureOp::Modulate:
      return opaque(state.alphaArg1) && opaque(state.alphaArg2);
    case TextureOp::Add:
      return opaque(state.alphaArg1) || opaque(state.alphaArg2);
  }
  return false;
}

}  // namespace glp
