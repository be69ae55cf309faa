#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace glp {

// A rendered glyph: coverage bytes (row by row, top first) and where they
// go relative to the pen on the baseline.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;     // from the pen to the bitmap's left edge
  int top = 0;      // from the baseline up to the bitmap's top edge
  int advance = 0;  // 26.6 fixed point
  std::vector<uint8_t> coverage;
};

// One face of the system's fonts at one size, found through fontconfig.
class FontFace {
 public:
  // cellHeight is the pixel height from the top of the ascent to the bottom
  // of the descent; weight 600 or more takes the bold face.
  static std::unique_ptr<FontFace> Open(int cellHeight, int weight, std::string& error);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  int Ascender() const { return ascender_; }
  int LineHeight() const { return lineHeight_; }
  // Nothing for a code point the face cannot render (its missing-glyph
  // shape is used instead when the face has one).
  bool Render(uint32_t codePoint, GlyphBitmap& glyph);
  // 26.6 kerning between two code points.
  int Kerning(uint32_t left, uint32_t right) const;

 private:
  FontFace() = default;

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int ascender_ = 0;
  int lineHeight_ = 0;
};

}  // namespace glp
