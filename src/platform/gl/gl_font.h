#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gl/font_face.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/gl_device.h"
#include "ports/graphics_device.h"

namespace glp {

// Text with a FreeType face: glyphs are rendered once into an atlas texture
// (white, with the coverage as alpha) and drawn as quads tinted with the
// text colour. Only glyphs that reach into the target are drawn, and lines
// that cannot reach it are skipped, so a text costs what it shows.
class GlFont : public gfx::Font {
 public:
  static std::unique_ptr<GlFont> Create(GlDevice* owner, int height, int weight,
                                        std::string& error);
  ~GlFont() override;
  GlFont(const GlFont&) = delete;
  GlFont& operator=(const GlFont&) = delete;

  void DrawText(std::string_view text, int32_t left, int32_t top, uint32_t color) override;

  // The device is going away; its context is current.
  void Detach();

 private:
  struct Glyph {
    int x = 0, y = 0;  // place in the atlas
    int width = 0, height = 0;
    int left = 0, top = 0;
    int advance = 0;  // 26.6
  };

  GlFont(GlDevice* owner, std::unique_ptr<FontFace> face, GLuint atlas)
      : owner_(owner), face_(std::move(face)), atlas_(atlas) {}
  // Null when the glyph does not fit in what is left of the atlas.
  const Glyph* Find(uint32_t codePoint);
  void ClearAtlas();

  GlDevice* owner_;
  std::unique_ptr<FontFace> face_;
  GLuint atlas_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
  std::vector<GlyphQuad> quads_;
  std::vector<uint8_t> upload_;
  GlyphBitmap bitmap_;
};

}  // namespace glp
