#include "render/surface_quad.h"

#include <string_view>

namespace {

constexpr std::string_view kGentiumName = "GentiumBasic29.png";
constexpr std::string_view kBookAntiquaName = "ZunBookAntiqua23.png";

// Edges in texels. In doubles: a script's clip edge added to the picture's
// place may leave the 32-bit range.
struct TexelRect {
  double left, top, right, bottom;
};

TexelRect TexelsShown(const TZunSurface& surface, const std::optional<gfx::Rect>& clipRect) {
  const gfx::Rect& source = surface.SrcRect;
  const double left = source.left, top = source.top;
  if (!clipRect) {
    return {left, top, static_cast<double>(source.right), static_cast<double>(source.bottom)};
  }
  const gfx::Rect& c = *clipRect;
  if (surface.Rotated) {
    return {left - c.top, top + c.left, left + c.bottom - 2.0 * c.top, top + c.right};
  }
  return {left + c.left, top + c.top, left + c.right, top + c.bottom};
}

// Added to the left and top edges (du1, dv1) and to the right and bottom
// ones (du2, dv2) of the texels, and of the quad when it is upright.
struct Insets {
  double du1 = 0.5, dv1 = 0.5, du2 = -0.5, dv2 = -0.5;
};

Insets InsetsOf(const TZunSurface& surface, bool clipped) {
  Insets in;
  if (!clipped) return in;
  const bool gentium = surface.Name == kGentiumName;
  const bool bookAntiqua = surface.Name == kBookAntiquaName;
  if (gentium) in.du2 = in.dv2 = 0.0;
  if (bookAntiqua) in.du1 = in.dv1 = 0.0, in.du2 = in.dv2 = 0.5;
  if ((gentium || bookAntiqua) && (surface.ScreenScaleX != 1 || surface.ScreenScaleY != 1)) {
    in.du1 = in.dv1 = in.du2 = in.dv2 = -0.5;
  }
  return in;
}

// Each colour byte stays in place, scaled by the power: rounded for an
// upright picture, truncated for a turned one.
uint32_t DiffuseOf(const TZunSurface& surface) {
  const uint32_t k = surface.ColorPower > 0 ? surface.ColorPower : 255;
  uint32_t diffuse = static_cast<uint32_t>(surface.Alpha) << 24;
  for (int i = 0; i < 3; ++i) {
    const uint32_t scaled = surface.Rotated ? surface.ColorBytes[i] * k / 255
                                            : (surface.ColorBytes[i] * k * 2 + 255) / 510;
    diffuse |= scaled << (8 * i);
  }
  return diffuse;
}

}  // namespace

std::array<gfx::Vertex, 4> SurfaceQuad(const TZunSurface& surface, int32_t textureWidth,
                                       int32_t textureHeight,
                                       const std::optional<gfx::Rect>& clipRect) {
  const TexelRect t = TexelsShown(surface, clipRect);
  const double w = surface.Rotated ? t.bottom - t.top : t.right - t.left;
  const double h = surface.Rotated ? t.right - t.left : t.bottom - t.top;
  const Insets in = InsetsOf(surface, clipRect.has_value());

  const float uL = static_cast<float>((t.left + in.du1) / textureWidth);
  const float vT = static_cast<float>((t.top + in.dv1) / textureHeight);
  const float uR = static_cast<float>((t.right + in.du2) / textureWidth);
  const float vB = static_cast<float>((t.bottom + in.dv2) / textureHeight);
  const uint32_t diffuse = DiffuseOf(surface);

  const auto f = [](double value) { return static_cast<float>(value); };
  if (surface.Rotated) {
    return {{{0.0f, 0.0f, 1.0f, diffuse, uR, vT},
             {0.0f, f(h), 1.0f, diffuse, uL, vT},
             {f(w), 0.0f, 1.0f, diffuse, uR, vB},
             {f(w), f(h), 1.0f, diffuse, uL, vB}}};
  }
  return {{{f(in.du1), f(in.dv1), 1.0f, diffuse, uL, vT},
           {f(in.du1), f(h + in.dv2), 1.0f, diffuse, uL, vB},
           {f(w + in.du2), f(in.dv1), 1.0f, diffuse, uR, vT},
           {f(w + in.du2), f(h + in.dv2), 1.0f, diffuse, uR, vB}}};
}
