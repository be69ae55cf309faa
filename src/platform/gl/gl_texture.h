#pragma once

#include <cstdint>
#include <vector>

#include "platform/gl/gl_api.h"
#include "platform/gl/texel_opacity.h"
#include "ports/graphics_device.h"

namespace glp {

class GlDevice;

// A texture in the managed pool. Its pixels live once, in the GL texture:
// LockRect reads the rectangle asked for back from it, in the texture's own
// format (the scripts only read them, and seldom, while a copy kept for them
// would double the memory of every picture). A texture whose device went
// away can no longer be locked.
class GlTexture : public gfx::Texture {
 public:
  GlTexture(GlDevice* owner, GLuint name, uint32_t width, uint32_t height, gfx::Format format,
            TexelOpacity opacity);
  ~GlTexture() override;
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;

  gfx::LevelDesc GetLevelDesc() const override;
  gfx::LockedRect LockRect(const gfx::Rect& rect) override;
  void UnlockRect() override;

  GLuint Name() const { return name_; }
  const TexelOpacity& Opacity() const { return opacity_; }
  // The device is going away: its GL objects with it.
  void Detach();

 private:
  GlDevice* owner_;
  GLuint name_;
  uint32_t width_;
  uint32_t height_;
  gfx::Format format_;
  uint32_t bytesPerPixel_;
  TexelOpacity opacity_;
  bool locked_ = false;
  std::vector<uint8_t> lockedPixels_;  // the locked rectangle, rows top first
};

}  // namespace glp
