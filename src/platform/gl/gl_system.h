#pragma once

#include <memory>

#include "platform/gl/frame_readback.h"
#include "platform/gl/gl_context.h"
#include "platform/sdl/game_window.h"
#include "ports/graphics_device.h"

namespace glp {

// A context made to answer a query before any device existed, kept for the
// first device on its window: making a context takes milliseconds.
class SpareContext {
 public:
  void Keep(std::unique_ptr<GlContext> context) { context_ = std::move(context); }
  // The kept context when it belongs to the window, else null.
  std::unique_ptr<GlContext> Take(SDL_Window* window);

 private:
  std::unique_ptr<GlContext> context_;
};

// The one adapter: the display SDL reports, in 32-bit colour. Systems that
// share a SpareContext pass a context from a query on to a device.
class GlSystem : public gfx::System {
 public:
  explicit GlSystem(gfx::GameWindow* window, FrameReadback readback = FrameReadback::Off,
                    SpareContext* spare = nullptr)
      : window_(window), readback_(readback), spare_(spare) {}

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
  SpareContext* spare_;
};

}  // namespace glp
