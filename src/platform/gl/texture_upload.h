#pragma once

#include <cstdint>
#include <span>

#include "platform/gl/gl_api.h"
#include "ports/graphics_device.h"

namespace glp {

// Gives the texture bound to GL_TEXTURE_2D a texture's stored pixels (in its
// format, rows top first) as 8 bits a channel. 32-bit pixels go to GL as
// they are; others are widened a band of rows at a time, so that beside the
// stored pixels and the driver's copy no third copy exists. GL errors are
// left for the caller.
void UploadTexels(const GlApi& gl, std::span<const uint8_t> pixels, gfx::Format format,
                  uint32_t width, uint32_t height);

}  // namespace glp
