/*
 * Draws named surfaces, lines, rectangles and triangles through the engine's device, always as
 * vertices carrying position, diffuse colour and one texture coordinate pair. Draw finds the
 * surface and its texture, updates the cached alpha, colour and screen scale, and loads the
 * texture on first use. It then rewrites the surface's quad and hands off to RenderSurface, which
 * builds the world matrix, sets blending and texture stages, and draws a two-triangle strip.
 * RenderLine keeps one buffer per kind in Lines and rewrites it only when its arguments change,
 * while RenderTriangle writes a fresh buffer on every call. All three restore an identity world
 * transform after drawing.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "render/surface_quad.h"
#include "render/zun_surface_engine.h"
#include "support/log.h"
#include "support/matrix_math.h"

namespace {

// Every buffer here holds gfx::Vertex records back to back, so buffer sizes and the stream stride
// use this one size.
constexpr uint32_t kStride = sizeof(gfx::Vertex);

// Example: name "title" with tail "x" gives "TZunSurfaceEngine3D.Draw(title,...) - x".
std::string DrawWarning(std::string_view name, std::string_view tail) {
  std::string text = "TZunSurfaceEngine3D.Draw(";
  text.append(name).append(",...) - ").append(tail);
  return text;
}

// 0xRRGGBB keeps its bytes in place: byte 0 is blue in the vertex.
uint32_t DiffuseFromRgb(int32_t color, uint8_t alpha) {
  // Alpha fills the top byte and the top byte of color is dropped. Example: 0x123456 with alpha
  // 0x80 gives 0x80123456.
  return (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(color) & 0xFFFFFFu);
}

// A Windows colour reference has red in byte 0.
uint32_t DiffuseFromColorRef(int32_t color, uint8_t alpha) {
  // Bytes 0 and 2 trade places. Example: 0x00123456 with alpha 0xFF gives 0xFF563412.
  const auto c = static_cast<uint32_t>(color);
  return (static_cast<uint32_t>(alpha) << 24) | ((c & 0xFFu) << 16) | (c & 0xFF00u) |
         ((c >> 16) & 0xFFu);
}

// The third row and column meet at the z scale: 0 flattens every position
// to z = 0 (vertices carry z = 1).
gfx::Matrix FlatIdentity() {
  gfx::Matrix m = gfx::Identity();
  m.m[2][2] = 0.0f;
  return m;
}

void SetState(gfx::Device& device, gfx::RenderState state, uint32_t value) {
  device.SetRenderState(state, value);
}

void SetStage0(gfx::Device& device, gfx::TextureStageState state, uint32_t value) {
  device.SetTextureStageState(0, state, value);
}

template <typename E>
constexpr uint32_t U(E value) {
  return static_cast<uint32_t>(value);
}

// Ordinary alpha blending: the source is weighted by its alpha and the destination by one minus
// it. RenderSurface may then switch the destination weight for additive output.
void NormalBlend(gfx::Device& device) {
  SetState(device, gfx::RenderState::AlphaBlendEnable, 1);
  SetState(device, gfx::RenderState::SrcBlend, U(gfx::Blend::SrcAlpha));
  SetState(device, gfx::RenderState::DestBlend, U(gfx::Blend::InvSrcAlpha));
}

}  // namespace

void TZunSurfaceEngine3D::Draw(std::string_view name, uint8_t alpha, double x, double y,
                               double angle, double scaleX, double scaleY, int32_t color,
                               uint8_t colorPower, uint8_t outputMode,
                               const std::optional<gfx::Rect>& clipRect, double offsetX,
                               double offsetY, double screenScaleX, double screenScaleY,
                               double pivotX, double pivotY, bool filter) {
  // An empty name returns silently. An unknown name, or a texture that cannot be loaded, logs a
  // warning and draws nothing.
  if (name.empty()) return;
  const int32_t index = FindSurface(name);
  if (index < 0) {
    AddWarning(DrawWarning(name, "Src Surface does not exists!"));
    return;
  }
  TZunSurface& surface = Surfaces[index];
  // The stored index goes stale when the host re-registers the texture files.
  if (surface.TextureIndex < 0 || static_cast<size_t>(surface.TextureIndex) >= Textures.size() ||
      Textures[surface.TextureIndex].Name != surface.TextureName) {
    // FindTexture may return a negative index, which leaves texture null below and leads to the
    // "Texture not load!" warning.
    surface.TextureIndex = FindTexture(surface.TextureName);
  }
  // Only a change of alpha rewrites the quad here. The rewrite before RenderSurface happens on
  // every call that reaches it.
  if (alpha != surface.Alpha) {
    surface.Alpha = alpha;
    SetVBForSurfaces(surface, std::nullopt);
  }
  if (colorPower != surface.ColorPower || color != surface.Color) {
    // ColorBytes holds the colour's low three bytes, lowest first. Example: 0x00112233 gives
    // {0x33, 0x22, 0x11}.
    const auto c = static_cast<uint32_t>(color);
    surface.ColorBytes = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                          static_cast<uint8_t>(c >> 16)};
    surface.ColorPower = colorPower;
    surface.Color = color;
  }

  TTexture* texture = surface.TextureIndex >= 0 ? &Textures[surface.TextureIndex] : nullptr;
  // A texture marked not loaded, for instance after ReleaseDeviceObjects, is loaded here on its
  // first draw. If it is still not loaded afterwards, the warning below fires.
  if (texture != nullptr && !texture->Loaded) LoadTextureOnDraw(*texture);

  if (texture == nullptr || !texture->Loaded) {
    std::string text = DrawWarning(name, "Texture not load! ");
    text.append(surface.TextureName);
    AddWarning(text);
    return;
  }
  // The screen scale is stored on the surface and the unclipped quad is rewritten on every draw.
  // RenderSurface rewrites it once more, with the clip, when a clip is given.
  surface.ScreenScaleX = screenScaleX;
  surface.ScreenScaleY = screenScaleY;
  SetVBForSurfaces(surface, std::nullopt);
  RenderSurface(surface, clipRect, x, y, angle, scaleX, scaleY, color, colorPower, outputMode,
                offsetX, offsetY, screenScaleX, screenScaleY, pivotX, pivotY, filter);
}

// Builds the world transform in this order: move the pivot to the origin, flatten z, rotate by
// angle degrees about z, scale, move the pivot back, then move to (x, y). Next comes the screen
// scale, which therefore scales x and y too, and finally the offset, which is added unscaled.
void TZunSurfaceEngine3D::RenderSurface(TZunSurface& surface,
                                        const std::optional<gfx::Rect>& clipRect, double x,
                                        double y, double angle, double scaleX, double scaleY,
                                        int32_t color, uint8_t colorPower, uint8_t outputMode,
                                        double offsetX, double offsetY, double screenScaleX,
                                        double screenScaleY, double pivotX, double pivotY,
                                        bool filter) {
  // The clipped quad stays in the buffer after this draw; Draw writes the unclipped quad again
  // before its next call here.
  if (clipRect) SetVBForSurfaces(surface, clipRect);
  // Without a device or a buffer (a failed reset) there is nothing to draw from.
  if (!Device || !surface.VB) return;
  gfx::Device& device = *Device;

  double px = pivotX;
  double py = pivotY;
  // (-1, -1) asks for the centre, and a rotated surface swaps width and height. Example: a 64x32
  // surface pivots at (32, 16), or at (16, 32) when rotated.
  if (pivotX == -1 && pivotY == -1) {
    px = (surface.Rotated ? surface.Height : surface.Width) / 2.0;
    py = (surface.Rotated ? surface.Width : surface.Height) / 2.0;
  }
  const auto f = [](double v) { return static_cast<float>(v); };
  gfx::Matrix world = gfx::Translation(f(-px), f(-py), 0.0f);
  // Zeroing the z scale makes every drawn position have z = 0, whatever z the vertices carry.
  world.m[2][2] = 0.0f;
  if (angle != 0) {
    // Degrees to radians: an angle of 90 becomes pi / 2.
    world = gfx::Multiply(world, gfx::RotationZ(f(angle * std::numbers::pi / 180.0)));
  }
  if (scaleX != 1 || scaleY != 1) world = gfx::PostScale(world, f(scaleX), f(scaleY), 0.0f);
  world = gfx::PostTranslate(world, f(px), f(py), 0.0f);
  world = gfx::PostTranslate(world, f(x), f(y), 0.0f);
  if (screenScaleX != 1 || screenScaleY != 1) {
    world = gfx::PostScale(world, f(screenScaleX), f(screenScaleY), 0.0f);
  }
  if (offsetX != 0 || offsetY != 0) world = gfx::PostTranslate(world, f(offsetX), f(offsetY), 0.0f);

  const TTexture* texture = surface.TextureIndex >= 0 ? &Textures[surface.TextureIndex] : nullptr;
  device.SetTransform(gfx::TransformType::World, world);
  device.SetTexture(0, texture != nullptr ? texture->Texture.get() : nullptr);
  SetState(device, gfx::RenderState::Lighting, 0);
  device.SetFVF(gfx::kFvfXyzDiffuseTex1);
  device.SetStreamSource(0, surface.VB.get(), 0, kStride);
  NormalBlend(device);

  // A positive colorPower scales each of color's low three bytes by colorPower / 256 into the
  // texture factor. Stage 0 then adds that factor to its Temp argument, instead of multiplying the
  // texture by the diffuse colour. Example: 0x00FF8000 at power 128 gives 0x007F4000.
  if (colorPower > 0) {
    const auto c = static_cast<uint32_t>(color);
    uint32_t factor = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      factor |= (((c >> shift) & 0xFFu) * colorPower / 256) << shift;
    }
    SetState(device, gfx::RenderState::TextureFactor, factor);
    SetStage0(device, gfx::TextureStageState::ColorOp, U(gfx::TextureOp::Add));
    SetStage0(device, gfx::TextureStageState::ColorArg1, U(gfx::TextureArg::Temp));
    SetStage0(device, gfx::TextureStageState::ColorArg2, U(gfx::TextureArg::TFactor));
  } else {
    SetStage0(device, gfx::TextureStageState::ColorArg1, U(gfx::TextureArg::Texture));
    SetStage0(device, gfx::TextureStageState::ColorArg2, U(gfx::TextureArg::Diffuse));
    SetStage0(device, gfx::TextureStageState::ColorOp, U(gfx::TextureOp::Modulate));
  }
  // outputMode 1 keeps the destination at full weight, so the surface adds light. Any other value
  // keeps the blending NormalBlend set.
  if (outputMode == 1) {
    SetState(device, gfx::RenderState::SrcBlend, U(gfx::Blend::SrcAlpha));
    SetState(device, gfx::RenderState::DestBlend, U(gfx::Blend::One));
  }
  // Alpha is modulated in both colour paths.
  SetStage0(device, gfx::TextureStageState::AlphaOp, U(gfx::TextureOp::Modulate));

  // filter or ForceLinearFilter forces mode 2; otherwise FilterMode applies. A value above 3
  // leaves the sampler filters as the last draw set them, and only mode 3 sets MaxAnisotropy.
  const uint8_t mode = (filter || ForceLinearFilter) ? 2 : FilterMode;
  if (mode <= 3) {
    device.SetSamplerState(0, gfx::SamplerState::MagFilter, mode);
    device.SetSamplerState(0, gfx::SamplerState::MinFilter, mode);
    if (mode == 3) {
      device.SetSamplerState(0, gfx::SamplerState::MaxAnisotropy,
                             static_cast<uint32_t>(MaxAnisotropy));
    }
  }
  // Two triangles drawn from the quad's four vertices.
  device.DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);

  // Blending goes off, colour argument 1 goes back to the texture and the world transform goes
  // back to identity; the colour operation keeps whatever this draw set.
  SetState(device, gfx::RenderState::AlphaBlendEnable, 0);
  SetStage0(device, gfx::TextureStageState::ColorArg1, U(gfx::TextureArg::Texture));
  device.SetTransform(gfx::TransformType::World, gfx::Identity());
}

// Fills the surface's four vertices from SurfaceQuad, using the size of the texture's top level
// and recording that size on the texture. Without a texture object the size is 1x1. Returns false
// and logs the surface name when the buffer is missing or cannot be locked or unlocked. VBFilled
// is set only on success.
bool TZunSurfaceEngine3D::SetVBForSurfaces(TZunSurface& surface,
                                           const std::optional<gfx::Rect>& clipRect) {
  gfx::Vertex* v = surface.VB ? surface.VB->Lock() : nullptr;
  if (v == nullptr) {
    std::string text = "TZunSurfaceEngine3D.SetVBForSurfaces FAILED Surface.VB.Lock";
    AddError(text.append(surface.Name));
    return false;
  }

  TTexture* texture =
      surface.TextureIndex >= 0 && static_cast<size_t>(surface.TextureIndex) < Textures.size()
          ? &Textures[surface.TextureIndex]
          : nullptr;
  int32_t texW = 1;
  int32_t texH = 1;
  if (texture != nullptr && texture->Texture) {
    const gfx::LevelDesc desc = texture->Texture->GetLevelDesc();
    texW = static_cast<int32_t>(desc.width);
    texH = static_cast<int32_t>(desc.height);
  }
  if (texture != nullptr) {
    texture->Width = texW;
    texture->Height = texH;
  }

  const std::array<gfx::Vertex, 4> quad = SurfaceQuad(surface, texW, texH, clipRect);
  std::copy(quad.begin(), quad.end(), v);

  if (!surface.VB->Unlock()) {
    std::string text = "Surface.VB.Unlock ";
    AddError(text.append(surface.Name));
    return false;
  }
  surface.VBFilled = true;
  return true;
}

// With filled false this draws one segment from (x1, y1) to (x2, y2). With filled true it draws
// the axis-aligned rectangle with those two opposite corners as a fan of two triangles. color is
// read with red in its low byte.
void TZunSurfaceEngine3D::RenderLine(uint8_t alpha, int32_t color, double x1, double y1, double x2,
                                     double y2, bool filled) {
  if (!Device) return;
  gfx::Device& device = *Device;
  // One buffer for lines and one for rectangles, rewritten whenever the
  // arguments change: a line that moves every frame costs a rewrite, one
  // that stays costs nothing, and no search or allocation happens per call.
  auto kept = std::find_if(Lines.begin(), Lines.end(),
                           [filled](const TLine& line) { return line.Filled == filled; });
  // The first call of each kind makes its buffer, 2 vertices for a line and 4 for a rectangle. If
  // that fails, nothing is drawn and the next call tries again.
  if (kept == Lines.end()) {
    const uint32_t count = filled ? 4 : 2;
    auto buffer = device.CreateVertexBuffer(count * kStride, gfx::kFvfXyzDiffuseTex1);
    if (!buffer) return;
    TLine fresh;
    fresh.VB = std::move(buffer);
    fresh.Filled = filled;
    fresh.Written = false;
    Lines.push_back(std::move(fresh));
    kept = Lines.end() - 1;
  }
  TLine& line = *kept;
  const bool same = line.Written && line.Alpha == alpha && line.Color == color && line.X1 == x1 &&
                    line.Y1 == y1 && line.X2 == x2 && line.Y2 == y2;
  // Written is cleared before locking. A failed lock or unlock therefore leaves the entry
  // unwritten, and the next call rewrites it even with the same arguments.
  if (!same) {
    line.Written = false;
    gfx::Vertex* v = line.VB->Lock();
    if (v == nullptr) return;
    const uint32_t diffuse = DiffuseFromColorRef(color, alpha);
    const auto f = [](double value) { return static_cast<float>(value); };
    if (filled) {
      // The corners go around the rectangle, so a fan from the first corner covers it with two
      // triangles.
      v[0] = {f(x1), f(y1), 1.0f, diffuse, 0.0f, 0.0f};
      v[1] = {f(x2), f(y1), 1.0f, diffuse, 0.0f, 0.0f};
      v[2] = {f(x2), f(y2), 1.0f, diffuse, 0.0f, 0.0f};
      v[3] = {f(x1), f(y2), 1.0f, diffuse, 0.0f, 0.0f};
    } else {
      v[0] = {f(x1), f(y1), 1.0f, diffuse, 0.0f, 0.0f};
      v[1] = {f(x2), f(y2), 1.0f, diffuse, 0.0f, 0.0f};
    }
    if (!line.VB->Unlock()) return;
    line.X1 = x1, line.Y1 = y1, line.X2 = x2, line.Y2 = y2;
    line.Alpha = alpha;
    line.Color = color;
    line.Written = true;
  }

  // Positions are already in projection pixels; the flat identity only sets z to 0.
  device.SetTransform(gfx::TransformType::World, FlatIdentity());
  device.SetTexture(0, nullptr);
  device.SetStreamSource(0, line.VB.get(), 0, kStride);
  SetState(device, gfx::RenderState::Lighting, 0);
  device.SetFVF(gfx::kFvfXyzDiffuseTex1);
  // Only the rectangle sets blending; a line uses the blend state already in place.
  if (filled) {
    NormalBlend(device);
    SetStage0(device, gfx::TextureStageState::AlphaOp, U(gfx::TextureOp::Modulate));
    device.DrawPrimitive(gfx::PrimitiveType::TriangleFan, 0, 2);
  } else {
    device.DrawPrimitive(gfx::PrimitiveType::LineStrip, 0, 1);
  }
  device.SetTransform(gfx::TransformType::World, gfx::Identity());
}

// Draws one triangle with alpha and 0xRRGGBB colour per corner, optionally textured from a named
// surface. Its u and v are then pixel offsets from the surface's SrcRect, divided by the texture
// size. Example: SrcRect left 64 on a 256-wide texture with u1 = 32 gives 96 / 256 = 0.375.
void TZunSurfaceEngine3D::RenderTriangle(uint8_t alpha1, int32_t color1, double x1, double y1,
                                         double x2, double y2, double x3, double y3, bool filled,
                                         uint8_t alpha2, uint8_t alpha3, int32_t color2,
                                         int32_t color3, std::string_view surfaceName, double u1,
                                         double v1, double u2, double v2, double u3, double v3) {
  if (!Device) return;
  gfx::Device& device = *Device;

  // An unknown name leaves u and v unchanged like an empty one, but the texture bound before stays
  // bound. A surface without a texture object divides by 1, so only the SrcRect offset is added.
  const int32_t surfaceIndex = surfaceName.empty() ? -1 : FindSurface(surfaceName);
  gfx::Texture* texture = nullptr;
  double srcLeft = 0, srcTop = 0, texW = 1, texH = 1;
  if (surfaceIndex >= 0) {
    const TZunSurface& surface = Surfaces[surfaceIndex];
    if (surface.TextureIndex >= 0 && static_cast<size_t>(surface.TextureIndex) < Textures.size()) {
      texture = Textures[surface.TextureIndex].Texture.get();
    }
    if (texture != nullptr) {
      const gfx::LevelDesc desc = texture->GetLevelDesc();
      texW = desc.width;
      texH = desc.height;
    }
    srcLeft = surface.SrcRect.left;
    srcTop = surface.SrcRect.top;
    u1 = (srcLeft + u1) / texW, u2 = (srcLeft + u2) / texW, u3 = (srcLeft + u3) / texW;
    v1 = (srcTop + v1) / texH, v2 = (srcTop + v2) / texH, v3 = (srcTop + v3) / texH;
  }

  // Unfilled, the outline closes back to the first corner: three edges.
  const uint32_t count = filled ? 3 : 4;
  // A new buffer is made on every call, with no caching as in RenderLine.
  auto buffer = device.CreateVertexBuffer(count * kStride, gfx::kFvfXyzDiffuseTex1);
  if (!buffer) return;
  gfx::Vertex* v = buffer->Lock();
  if (v == nullptr) return;
  const auto f = [](double value) { return static_cast<float>(value); };
  v[0] = {f(x1), f(y1), 1.0f, DiffuseFromRgb(color1, alpha1), f(u1), f(v1)};
  v[1] = {f(x2), f(y2), 1.0f, DiffuseFromRgb(color2, alpha2), f(u2), f(v2)};
  v[2] = {f(x3), f(y3), 1.0f, DiffuseFromRgb(color3, alpha3), f(u3), f(v3)};
  if (!filled) v[3] = v[0];
  if (!buffer->Unlock()) return;
  // The buffer is held in Triangles only while it is drawn and is released by the clear at the end
  // of this call.
  Triangles.push_back({x1, y1, x2, y2, x3, y3, alpha1, alpha2, alpha3, color1, color2, color3,
                       std::move(buffer), filled});
  gfx::VertexBuffer* vb = Triangles.back().VB.get();

  device.SetTransform(gfx::TransformType::World, FlatIdentity());
  if (surfaceIndex >= 0) {
    device.SetTexture(0, texture);
  } else if (surfaceName.empty()) {
    device.SetTexture(0, nullptr);
  }
  SetState(device, gfx::RenderState::Lighting, 0);
  device.SetFVF(gfx::kFvfXyzDiffuseTex1);
  device.SetStreamSource(0, vb, 0, kStride);
  // Filled triangles blend by alpha; with a surface name, the texture is multiplied by the vertex
  // colours.
  if (filled) {
    NormalBlend(device);
    if (!surfaceName.empty()) {
      SetStage0(device, gfx::TextureStageState::ColorArg1, U(gfx::TextureArg::Texture));
      SetStage0(device, gfx::TextureStageState::ColorArg2, U(gfx::TextureArg::Diffuse));
      SetStage0(device, gfx::TextureStageState::ColorOp, U(gfx::TextureOp::Modulate));
    }
    SetStage0(device, gfx::TextureStageState::AlphaOp, U(gfx::TextureOp::Modulate));
    device.DrawPrimitive(gfx::PrimitiveType::TriangleFan, 0, 1);
  } else {
    // Three segments, ending on the repeated first vertex.
    device.DrawPrimitive(gfx::PrimitiveType::LineStrip, 0, 3);
  }
  // Only a call with a surface name turns blending off and sets colour argument 1 back to the
  // texture.
  if (!surfaceName.empty()) {
    SetState(device, gfx::RenderState::AlphaBlendEnable, 0);
    SetStage0(device, gfx::TextureStageState::ColorArg1, U(gfx::TextureArg::Texture));
  }
  device.SetTransform(gfx::TransformType::World, gfx::Identity());
  Triangles.clear();
}

// A null font draws nothing; position and colour go to the font unchanged.
void TZunSurfaceEngine3D::RenderText(std::string_view text, gfx::Font* font, int32_t left,
                                     int32_t top, uint32_t color) {
  if (font != nullptr) font->DrawText(text, left, top, color);
}
