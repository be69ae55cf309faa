/*
 * Declares a graphics device double whose state-setting, scene and reset calls all return success
 * without effect. DrawPrimitive is the one call that leaves a trace, by bumping a public counter.
 * Resource creation is defined in the matching source file and uses the texture size stored here.
 * After running the engine against it, a test can read drawCount to see how many draws were
 * issued.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ports/graphics_device.h"

// A device that does nothing and allocates nothing per call, for measuring
// the engine's own cost. Buffers keep their vertices so they can be locked;
// every texture reports the size given at construction and keeps no pixels
// (LockRect fails).
class NullDevice : public gfx::Device {
 public:
  // Every created texture reports this size, e.g. NullDevice(64, 32) makes each texture 64 wide
  // and 32 high.
  explicit NullDevice(uint32_t textureWidth = 256, uint32_t textureHeight = 256)
      : textureWidth_(textureWidth), textureHeight_(textureHeight) {}

  gfx::HResult TestCooperativeLevel() override { return gfx::kOk; }
  // Reset leaves drawCount alone, so the counter spans device resets.
  gfx::HResult Reset(const gfx::PresentParameters&) override { return gfx::kOk; }
  gfx::HResult Clear(uint32_t, uint32_t, float, uint32_t) override { return gfx::kOk; }
  gfx::HResult BeginScene() override { return gfx::kOk; }
  gfx::HResult EndScene() override { return gfx::kOk; }
  gfx::HResult Present() override { return gfx::kOk; }
  gfx::HResult EvictManagedResources() override { return gfx::kOk; }
  std::unique_ptr<gfx::VertexBuffer> CreateVertexBuffer(uint32_t length, uint32_t fvf) override;
  gfx::HResult SetRenderState(gfx::RenderState, uint32_t) override { return gfx::kOk; }
  gfx::HResult SetTextureStageState(uint32_t, gfx::TextureStageState, uint32_t) override {
    return gfx::kOk;
  }
  gfx::HResult SetSamplerState(uint32_t, gfx::SamplerState, uint32_t) override { return gfx::kOk; }
  gfx::HResult SetTransform(gfx::TransformType, const gfx::Matrix&) override { return gfx::kOk; }
  gfx::HResult SetTexture(uint32_t, gfx::Texture*) override { return gfx::kOk; }
  gfx::HResult SetFVF(uint32_t) override { return gfx::kOk; }
  gfx::HResult SetStreamSource(uint32_t, gfx::VertexBuffer*, uint32_t, uint32_t) override {
    return gfx::kOk;
  }
  gfx::HResult DrawPrimitive(gfx::PrimitiveType, uint32_t, uint32_t) override {
    // Primitive type, start vertex and count are ignored; only the number of calls is kept.
    ++drawCount;
    return gfx::kOk;
  }
  gfx::HResult CreateTextureFromFile(const std::string& path,
                                     std::unique_ptr<gfx::Texture>& out) override;
  gfx::HResult CreateTextureFromFileInMemory(std::string_view bytes,
                                             std::unique_ptr<gfx::Texture>& out) override;
  gfx::HResult CreateTextureFromFileInMemoryEx(std::string_view bytes, gfx::Format format,
                                               std::unique_ptr<gfx::Texture>& out) override;
  std::unique_ptr<gfx::Font> CreateFont(int32_t height, int32_t weight) override;

  // Public and never reset by the device, so callers zero it themselves between measurements.
  uint64_t drawCount = 0;

 private:
  uint32_t textureWidth_;
  uint32_t textureHeight_;
};
