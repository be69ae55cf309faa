#include "platform/gl/gl_texture.h"

#include "platform/gl/gl_device.h"
#include "platform/gl/pixel_format.h"

namespace glp {

GlTexture::GlTexture(GlDevice* owner, GLuint name, uint32_t width, uint32_t height,
                     gfx::Format format, std::vector<uint8_t> pixels, TexelOpacity opacity)
    : owner_(owner),
      name_(name),
      width_(width),
      height_(height),
      format_(format),
      bytesPerPixel_(BytesPerPixel(format).value_or(4)),
      pitch_(width * bytesPerPixel_),
      pixels_(std::move(pixels)),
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
  if (locked_ || rect.left < 0 || rect.top < 0 || rect.left > rect.right ||
      rect.top > rect.bottom || static_cast<uint32_t>(rect.right) > width_ ||
      static_cast<uint32_t>(rect.bottom) > height_) {
    return {};
  }
  // The pixels are the CPU copy, which drawing never writes: nothing waiting
  // to be drawn has to go first.
  locked_ = true;
  const size_t offset = size_t{static_cast<uint32_t>(rect.top)} * pitch_ +
                        size_t{static_cast<uint32_t>(rect.left)} * bytesPerPixel_;
  return {pixels_.data() + offset, static_cast<int32_t>(pitch_)};
}

void GlTexture::UnlockRect() { locked_ = false; }

}  // namespace glp
