#pragma once

#include <cstdint>
#include <optional>

#include "platform/gl/frame_recording.h"
#include "platform/gl/pipeline_state.h"
#include "platform/gl/pixel_box.h"

namespace glp {

// What a draw's state and vertices tell about the pixels it writes, for the
// shortcuts that leave those pixels exactly as they would be: each answer is
// yes only where the arithmetic of the fragment stage is exact.

// The colour (0xAARRGGBB) of a draw that paints every pixel of a target of
// that size with one opaque colour, whatever was there, so that a clear of
// that colour gives the same pixels; nothing for any other draw.
std::optional<uint32_t> WholeTargetFill(const PipelineState& state, Pattern pattern,
                                        uint32_t primitiveCount, const BatchVertex* vertices,
                                        int width, int height);

// The texels of a texture of that size a draw may sample, counting the
// neighbours filtering reads; nothing when its coordinates leave the
// texture, where sampling wraps around to the other side.
std::optional<PixelBox> SampledTexels(const PipelineState& state, const BatchVertex* vertices,
                                      uint32_t count, int textureWidth, int textureHeight);

// Whether every fragment of a draw blended with source alpha leaves nothing
// of what was below it (its alpha comes out exactly one), given whether the
// texels it samples are all opaque.
bool OutputOpaque(const PipelineState& state, const BatchVertex* vertices, uint32_t count,
                  bool texelsOpaque);

}  // namespace glp
