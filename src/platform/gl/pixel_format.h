#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "ports/graphics_device.h"

namespace glp {

// Texture formats the device stores: their CPU layout and the conversions
// between them and 32-bit 0xAARRGGBB pixels. The conversions write into
// storage the caller owns, so that a picture can be converted a few rows at
// a time.

// How many pixels a conversion of a whole picture works on at a time: a
// band of rows of about a megabyte as 32-bit pixels, so that no second
// whole copy of the picture exists while it is converted.
constexpr uint32_t kConversionBandPixels = 256 * 1024;

// Bytes per pixel of a storable format, nothing for formats the device does
// not store.
std::optional<uint32_t> BytesPerPixel(gfx::Format format);

// Packs 0xAARRGGBB pixels into the format, each channel rounded to the
// nearest value it can hold; formats without alpha store none. packed holds
// argb.size() pixels of the format.
void PackPixels(std::span<const uint32_t> argb, gfx::Format format, std::span<uint8_t> packed);

// The stored pixels as red, green, blue, alpha bytes for upload: each channel
// widened back to 8 bits exactly (a 4-bit value v becomes v * 17), missing
// alpha opaque. rgba holds four bytes for each stored pixel.
void ExpandToRgba(std::span<const uint8_t> packed, gfx::Format format, std::span<uint8_t> rgba);

// Whether the stored pixels are the blue, green, red, alpha bytes GL takes as
// they are: the 32-bit formats, whose padding is stored as ones.
bool StoredAsBgra(gfx::Format format);

// The bits of a stored pixel (read as a little-endian number) that are all
// set when it is fully opaque; none for a format without alpha.
uint32_t OpaqueBits(gfx::Format format);

}  // namespace glp
