/*
 * Wraps a GL texture name for the managed pool, reading locked rectangles back through the owning
 * device into a temporary buffer.
 */
#include "platform/gl/gl_texture.h"

#include "platform/gl/gl_device.h"
#include "platform/gl/pixel_format.h"

namespace glp {

GlTexture::GlTexture(GlDevice* owner, GLuint name, uint32_t width, uint32_t height,
                     gfx::Format format, TexelOpacity opacity)
    : owner_(owner),
      name_(name),
      width_(width),
      height_(height),
      format_(format),
      bytesPerPixel_(BytesPerPixel(format).value_or(4)),
      opacity_(std::move(opacity)) {}

GlTexture::~GlTexture() {
  if (owner_ != nullptr) owner_->ReleaseTexture(this);
}

void GlTexture::Detach() {
  owner_ = nullptr;
  name_ = 0;
}

gfx::LevelDesc GlTexture::GetLevelDesc() const { return {width_, height_, format_}; }

gfx::LockedRect GlTexture::LockRect(const gfx::Rect& rect) {
  // A second lock, a detached texture or a rectangle outside the texture yields an empty result.
  if (locked_ || owner_ == nullptr || !gfx::RectWithin(rect, width_, height_)) return {};
  const auto width = static_cast<uint32_t>(rect.right - rect.left);
  const auto height = static_cast<uint32_t>(rect.bottom - rect.top);
  // Rows are packed tight: a 10-pixel-wide rectangle at 4 bytes has a pitch of 40.
  const uint32_t pitch = width * bytesPerPixel_;
  lockedPixels_.resize(size_t{pitch} * height);
  if (!owner_->ReadTexels(name_, rect, format_, lockedPixels_)) {
    lockedPixels_ = {};
    return {};
  }
  locked_ = true;
  return {lockedPixels_.data(), static_cast<int32_t>(pitch)};
}

void GlTexture::UnlockRect() {
  locked_ = false;
  lockedPixels_ = {};
}

}  // namespace glp
