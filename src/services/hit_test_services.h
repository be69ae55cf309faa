#pragma once

#include <cstdint>
#include <string_view>

class TZunSurfaceEngine3D;

// Whether some pixel of the named surface within `radius` of (x, y) (a
// square window, in picture pixels) is more opaque than `threshold`. Reads
// the texture's pixels on the processor: 32-bit pixels with alpha in the top
// byte, and the 16-bit low-colour format with its 4-bit alpha widened to 8
// bits. False for a surface the engine does not hold, a point farther than
// the radius from the picture, or a picture without a loaded texture; a
// texture that cannot be read is logged and counts as a hit.
bool GetAlphaFromSurf(const TZunSurfaceEngine3D* engine, std::string_view name, int32_t x,
                      int32_t y, int32_t radius, int32_t threshold);
