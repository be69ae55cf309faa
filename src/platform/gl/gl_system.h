#pragma once

#include <memory>

#include "platform/gl/frame_readback.h"
#include "platform/sdl/game_window.h"
#include "ports/graphics_device.h"

namespace glp {

// The one adapter: the display SDL reports, in 32-bit colour.
class GlSystem : public gfx::System {
 public:
  explicit GlSystem(gfx::GameWindow* window, FrameReadback readback = FrameReadback::Off)
      : window_(window), readback_(readback) {}

  uint32_t GetAdapterCount() override;
  gfx::DisplayMode GetAdapterDisplayMode(uint32_t adapter) override;
  uint32_t GetAdapterModeCount(uint32_t adapter, gfx::Format format) override;
  bool EnumAdapterModes(uint32_t adapter, gfx::Format format, uint32_t index,
                        gfx::DisplayMode& mode) override;
  gfx::HResult CreateDevice(uint32_t adapter, gfx::GameWindow* window,
                            const gfx::PresentParameters& params,
                            std::unique_ptr<gfx::Device>& out) override;
  uint64_t QueryVideoMemory() override;

 private:
  int Display() const;

  gfx::GameWindow* window_;
  FrameReadback readback_;
};

}  // namespace glp
