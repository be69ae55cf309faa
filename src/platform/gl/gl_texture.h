#pragma once

#include <cstdint>
#include <vector>

#include "platform/gl/gl_api.h"
#include "platform/gl/texel_opacity.h"
#include "ports/graphics_device.h"

namespace glp {

class GlDevice;

// A texture in the managed pool: the GL texture for drawing and the pixels
// in the texture's own format for LockRect. The pixels outlive the device;
// the GL texture goes with it.
class GlTexture : public gfx::Texture {
 public:
  GlTexture(GlDevice* owner, GLuint name, uint32_t width, uint32_t height, gfx::Format format,
            std::vector<uint8_t> pixels, TexelOpacity opacity);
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
  uint32_t pitch_;
  std::vector<uint8_t> pixels_;
  TexelOpacity opacity_;
  bool locked_ = false;
};

}  // namespace glp
