#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "ports/graphics_device.h"
#include "render/zun_surface_engine.h"

// The four vertices a surface is drawn with, in strip order: top-left,
// bottom-left, top-right, bottom-right of the picture as shown. Positions
// are in picture pixels (z = 1), the world transform places them; texture
// coordinates address a texture of textureWidth x textureHeight texels.
//
// The quad and its texels are inset by half a pixel; on a device with its
// pixel centres at integer coordinates a picture at X then covers X + 1 to
// X + W - 1 and samples its texels at their edges. A clipRect (relative to
// the picture) cuts out a part; clipped parts of the two bitmap fonts take
// their own insets, and move every edge back by half while drawn at a
// screen scale other than 1.
// A Rotated surface lies in its texture turned by a quarter; its quad is
// not inset, its texels are. The colour is Alpha over the ColorBytes scaled
// by ColorPower (255 when 0).
std::array<gfx::Vertex, 4> SurfaceQuad(const TZunSurface& surface, int32_t textureWidth,
                                       int32_t textureHeight,
                                       const std::optional<gfx::Rect>& clipRect);
