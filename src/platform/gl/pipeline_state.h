#pragma once

#include <GL/glcorearb.h>

#include <cstdint>

#include "ports/graphics_device.h"

namespace glp {

// What every vertex of one batch shares: the texture, the stage-0
// operations, the blend and the culling. Consecutive draws of one kind
// (triangles or lines) whose pipeline state compares equal are drawn with
// one call.
struct PipelineState {
  GLuint texture = 0;  // 0: the opaque white texture
  gfx::TextureFilter magFilter = gfx::TextureFilter::Point;
  gfx::TextureFilter minFilter = gfx::TextureFilter::Point;
  uint32_t maxAnisotropy = 1;
  gfx::TextureOp colorOp = gfx::TextureOp::Modulate;
  gfx::TextureArg colorArg1 = gfx::TextureArg::Texture;
  gfx::TextureArg colorArg2 = gfx::TextureArg::Current;
  gfx::TextureOp alphaOp = gfx::TextureOp::SelectArg1;
  gfx::TextureArg alphaArg1 = gfx::TextureArg::Texture;
  gfx::TextureArg alphaArg2 = gfx::TextureArg::Current;
  uint32_t textureFactor = 0xFFFFFFFF;  // 0xAARRGGBB
  bool blend = false;
  gfx::Blend srcBlend = gfx::Blend::One;
  gfx::Blend destBlend = gfx::Blend::Zero;
  gfx::Cull cull = gfx::Cull::CounterClockwise;

  bool operator==(const PipelineState&) const = default;
};

// A vertex ready for the rasteriser: clip-space position, colour bytes in
// red, green, blue, alpha order, texture coordinates, and the colour that
// replaces the texel-times-diffuse colour where the last tint byte is set.
struct BatchVertex {
  float x, y, z, w;
  uint8_t rgba[4];
  float u, v;
  uint8_t tint[4];
};
static_assert(sizeof(BatchVertex) == 32);

// A 0xAARRGGBB colour as the bytes of a vertex colour, red first.
inline void SetRgba(uint8_t out[4], uint32_t argb) {
  out[0] = static_cast<uint8_t>(argb >> 16);
  out[1] = static_cast<uint8_t>(argb >> 8);
  out[2] = static_cast<uint8_t>(argb);
  out[3] = static_cast<uint8_t>(argb >> 24);
}

}  // namespace glp
