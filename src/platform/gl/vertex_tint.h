#pragma once

#include <cstdint>
#include <optional>

#include "platform/gl/pipeline_state.h"

namespace glp {

// A picture drawn in one colour (the texture factor added to the empty
// temporary register, so that neither the texel's colour nor the diffuse
// one counts) gives the same pixels as the plain texel-times-diffuse stage
// whose vertices carry that colour as their tint. Drawn that way it shares
// a run and a program with plain pictures: switching programs between runs
// costs a software rasteriser far more than the draw itself.

// The state to record the draw with, and the tint its vertices then carry
// (0xAARRGGBB of the factor); nothing when the stage is not such a tint.
struct VertexTint {
  PipelineState state;
  uint32_t color = 0;
};
std::optional<VertexTint> AsVertexTint(const PipelineState& state);

// The state with the default texture factor where no stage reads the
// factor: a factor left from an earlier draw then no longer splits a run.
PipelineState WithoutUnusedFactor(const PipelineState& state);

// Marks the vertices as tinted with that colour.
void WriteTint(uint32_t color, BatchVertex* vertices, uint32_t count);

}  // namespace glp
