#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ports/graphics_device.h"

namespace glp {

// Texture formats the device stores: their CPU layout and the conversions
// between them and 32-bit 0xAARRGGBB pixels.

// Bytes per pixel of a storable format, nothing for formats the device does
// not store.
std::optional<uint32_t> BytesPerPixel(gfx::Format format);

// Packs 0xAARRGGBB pixels into the format, each channel rounded to the
// nearest value it can hold; formats without alpha store none.
std::vector<uint8_t> PackPixels(std::span<const uint32_t> argb, gfx::Format format);

// The stored pixels as red, green, blue, alpha bytes for upload: each channel
// widened back to 8 bits exactly (a 4-bit value v becomes v * 17), missing
// alpha opaque.
std::vector<uint8_t> ExpandToRgba(std::span<const uint8_t> packed, gfx::Format format);

}  // namespace glp
