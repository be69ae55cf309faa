#include "platform/gl/gl_font.h"

#include <cmath>

#include "support/text_encoding.h"

namespace glp {

namespace {

constexpr int kAtlasSize = 512;
constexpr int kPadding = 1;

}  // namespace

std::u32string DecodeGameText(std::string_view text) {
  const std::u16string units = Utf8ToUtf16(DisplayTextToUtf8(text));
  std::u32string points;
  points.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char32_t unit = units[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      points.push_back(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      points.push_back(unit);
    }
  }
  return points;
}

std::unique_ptr<GlFont> GlFont::Create(GlDevice* owner, int height, int weight,
                                       std::string& error) {
  std::unique_ptr<FontFace> face = FontFace::Open(height, weight, error);
  if (!face) return nullptr;
  const GlApi& gl = owner->BeginGlWork();
  const std::vector<uint8_t> clear(size_t{kAtlasSize} * kAtlasSize * 4, 0);
  GLuint atlas = 0;
  gl.GenTextures(1, &atlas);
  gl.BindTexture(GL_TEXTURE_2D, atlas);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kAtlasSize, kAtlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                clear.data());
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
  const std::u32string points = DecodeGameText(text);
  const float scale = 1.0f / kAtlasSize;
  // 64 bits: a corner anywhere in the 32-bit range keeps its place in 26.6.
  int64_t penX = int64_t{left} * 64;
  int64_t baseline = int64_t{top} + face_->Ascender();
  uint32_t previous = 0;
  quads_.clear();
  for (const char32_t point : points) {
    if (point == U'\n') {
      penX = int64_t{left} * 64;
      baseline += face_->LineHeight();
      previous = 0;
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
      const float x = static_cast<float>((penX + 32) >> 6) + static_cast<float>(glyph->left);
      const float y = static_cast<float>(baseline - glyph->top);
      quads_.push_back({x, y, x + static_cast<float>(glyph->width),
                        y + static_cast<float>(glyph->height), glyph->x * scale, glyph->y * scale,
                        (glyph->x + glyph->width) * scale, (glyph->y + glyph->height) * scale});
    }
    penX += glyph->advance;
  }
  owner_->DrawGlyphs(atlas_, quads_, color);
}

}  // namespace glp
