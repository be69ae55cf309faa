/*
 * Supplies the null device's resources: vertex buffers with real vertex storage so callers can
 * lock and write them, textures that carry only a fixed description, and fonts that draw nothing.
 * The device's create methods build these and always report success. Paths, bytes, flexible vertex
 * formats and font sizes are ignored.
 */
#include "null_device.h"

namespace {

class NullVertexBuffer : public gfx::VertexBuffer {
 public:
  explicit NullVertexBuffer(uint32_t length)
      : length_(length), vertices_(length / sizeof(gfx::Vertex) + 1) {}
  uint32_t Length() const override { return length_; }
  gfx::Vertex* Lock() override { return vertices_.data(); }
  bool Unlock() override { return true; }

 private:
  uint32_t length_;
  std::vector<gfx::Vertex> vertices_;
};

class NullTexture : public gfx::Texture {
 public:
  NullTexture(uint32_t width, uint32_t height, gfx::Format format) : desc_{width, height, format} {}
  gfx::LevelDesc GetLevelDesc() const override { return desc_; }
  // No pixels are kept: every lock fails.
  gfx::LockedRect LockRect(const gfx::Rect&) override { return {}; }
  void UnlockRect() override {}

 private:
  gfx::LevelDesc desc_;
};

class NullFont : public gfx::Font {
 public:
  void DrawText(std::string_view, int32_t, int32_t, uint32_t) override {}
};

}  // namespace

std::unique_ptr<gfx::VertexBuffer> NullDevice::CreateVertexBuffer(uint32_t length, uint32_t) {
  return std::make_unique<NullVertexBuffer>(length);
}

gfx::HResult NullDevice::CreateTextureFromFile(const std::string&,
                                               std::unique_ptr<gfx::Texture>& out) {
  // Every texture gets the size given to the device's constructor, whatever the file, and the
  // 32-bit ARGB format; the path is never opened.
  out = std::make_unique<NullTexture>(textureWidth_, textureHeight_, gfx::Format::A8R8G8B8);
  return gfx::kOk;
}

gfx::HResult NullDevice::CreateTextureFromFileInMemory(std::string_view,
                                                       std::unique_ptr<gfx::Texture>& out) {
  out = std::make_unique<NullTexture>(textureWidth_, textureHeight_, gfx::Format::A8R8G8B8);
  return gfx::kOk;
}

gfx::HResult NullDevice::CreateTextureFromFileInMemoryEx(std::string_view, gfx::Format format,
                                                         std::unique_ptr<gfx::Texture>& out) {
  // Only this form honours the requested format; width and height still come from the device.
  out = std::make_unique<NullTexture>(textureWidth_, textureHeight_, format);
  return gfx::kOk;
}

std::unique_ptr<gfx::Font> NullDevice::CreateFont(int32_t, int32_t) {
  return std::make_unique<NullFont>();
}
