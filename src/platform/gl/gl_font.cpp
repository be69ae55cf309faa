#include "platform/gl/gl_font.h"

#include <cmath>

#include "platform/gl/game_text_reader.h"

namespace glp {

namespace {

constexpr int kAtlasSize = 512;
constexpr int kPadding = 1;
// Glyphs handed to the device at a time, and glyphs known at a time (those
// without room in the atlas, such as spaces, take none): however long or
// varied a text, drawing it needs no more memory than that.
constexpr size_t kQuadsAtATime = 1024;
constexpr size_t kGlyphsKnown = 4096;

}  // namespace

std::unique_ptr<GlFont> GlFont::Create(GlDevice* owner, int height, int weight,
                                       std::string& error) {
  std::unique_ptr<FontFace> face = FontFace::Open(height, weight, error);
  if (!face) return nullptr;
  const GlApi& gl = owner->BeginGlWork();
  GLuint atlas = 0;
  gl.GenTextures(1, &atlas);
  gl.BindTexture(GL_TEXTURE_2D, atlas);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Left undefined: a glyph quad samples only the texels its glyph was
  // written to, point by point.
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                nullptr);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return std::unique_ptr<GlFont>(new GlFont(owner, std::move(face), atlas));
}

GlFont::~GlFont() {
  if (owner_ == nullptr) return;
  const GlApi& gl = owner_->BeginGlWork();
  gl.DeleteTextures(1, &atlas_);
  owner_->ReleaseFont(this);
}

void GlFont::Detach() {
  owner_->Context().Api().DeleteTextures(1, &atlas_);
  owner_ = nullptr;
}

void GlFont::ClearAtlas() {
  glyphs_.clear();
  shelfX_ = 0;
  shelfY_ = 0;
  shelfHeight_ = 0;
}

const GlFont::Glyph* GlFont::Find(uint32_t codePoint) {
  if (auto it = glyphs_.find(codePoint); it != glyphs_.end()) return &it->second;
  if (glyphs_.size() >= kGlyphsKnown) return nullptr;
  if (!face_->Render(codePoint, bitmap_)) {
    // What the face cannot render takes no room and moves nothing.
    return &glyphs_.emplace(codePoint, Glyph{}).first->second;
  }
  Glyph glyph;
  glyph.width = bitmap_.width;
  glyph.height = bitmap_.height;
  glyph.left = bitmap_.left;
  glyph.top = bitmap_.top;
  glyph.advance = bitmap_.advance;
  if (glyph.width > 0 && glyph.height > 0) {
    if (glyph.width + kPadding > kAtlasSize || glyph.height + kPadding > kAtlasSize) {
      glyph.width = 0;  // larger than the whole atlas: shown as a gap
      glyph.height = 0;
      return &glyphs_.emplace(codePoint, glyph).first->second;
    }
    if (shelfX_ + glyph.width + kPadding > kAtlasSize) {
      shelfX_ = 0;
      shelfY_ += shelfHeight_;
      shelfHeight_ = 0;
    }
    if (shelfY_ + glyph.height + kPadding > kAtlasSize) return nullptr;
    glyph.x = shelfX_;
    glyph.y = shelfY_;
    shelfX_ += glyph.width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, glyph.height + kPadding);

    upload_.resize(bitmap_.coverage.size() * 4);
    for (size_t i = 0; i < bitmap_.coverage.size(); ++i) {
      upload_[i * 4 + 0] = 255;
      upload_[i * 4 + 1] = 255;
      upload_[i * 4 + 2] = 255;
      upload_[i * 4 + 3] = bitmap_.coverage[i];
    }
    const GlApi& gl = owner_->BeginGlWork();
    gl.BindTexture(GL_TEXTURE_2D, atlas_);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, glyph.x, glyph.y, glyph.width, glyph.height, GL_RGBA,
                     GL_UNSIGNED_BYTE, upload_.data());
  }
  return &glyphs_.emplace(codePoint, glyph).first->second;
}

void GlFont::DrawText(std::string_view text, int32_t left, int32_t top, uint32_t color) {
  if (owner_ == nullptr) return;
  const PixelBox target = owner_->TargetBox();
  const float scale = 1.0f / kAtlasSize;
  // A glyph lies within a line height of its pen position (bearings,
  // kerning, ascent, descent): a line further away shows nothing.
  const int64_t reach = 2 * int64_t{face_->LineHeight()};
  // 64 bits: a corner anywhere in the 32-bit range keeps its place in 26.6.
  int64_t penX = int64_t{left} * 64;
  int64_t baseline = int64_t{top} + face_->Ascender();
  uint32_t previous = 0;
  const auto newLine = [&] {
    penX = int64_t{left} * 64;
    baseline += face_->LineHeight();
    previous = 0;
  };
  quads_.clear();
  GameTextReader reader(text);
  char32_t point = 0;
  while (reader.Next(point)) {
    if (point == U'\n') {
      newLine();
      continue;
    }
    // Lines only go down: below the target nothing more shows.
    if (baseline - reach >= target.bottom) break;
    // Above the target, or past its right edge, the rest of the line shows
    // nothing either.
    if (baseline + reach < target.top || (penX >> 6) - reach >= target.right) {
      if (!reader.SkipLine()) break;
      newLine();
      continue;
    }
    if (point < 0x20) continue;
    if (previous != 0) penX += face_->Kerning(previous, point);
    previous = point;
    const Glyph* glyph = Find(point);
    if (glyph == nullptr) {
      // The atlas is full: draw what uses it, start it afresh, go on.
      owner_->DrawGlyphs(atlas_, quads_, color);
      quads_.clear();
      owner_->BeginGlWork();
      owner_->ForgetShownFrame();  // the glyphs shown move in the atlas
      ClearAtlas();
      glyph = Find(point);
      if (glyph == nullptr) continue;
    }
    if (glyph->width > 0) {
      const int64_t x = ((penX + 32) >> 6) + glyph->left;
      const int64_t y = baseline - glyph->top;
      if (x < target.right && x + glyph->width > target.left && y < target.bottom &&
          y + glyph->height > target.top) {
        const auto fx = static_cast<float>(x);
        const auto fy = static_cast<float>(y);
        quads_.push_back({fx, fy, fx + static_cast<float>(glyph->width),
                          fy + static_cast<float>(glyph->height), glyph->x * scale,
                          glyph->y * scale, (glyph->x + glyph->width) * scale,
                          (glyph->y + glyph->height) * scale});
        if (quads_.size() == kQuadsAtATime) {
          owner_->DrawGlyphs(atlas_, quads_, color);
          quads_.clear();
        }
      }
    }
    penX += glyph->advance;
  }
  owner_->DrawGlyphs(atlas_, quads_, color);
}

}  // namespace glp
